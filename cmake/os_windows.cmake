# The operating-system layer on Windows, and the system libraries it calls.
set(TAVELON_OS_SOURCES ${CMAKE_SOURCE_DIR}/src/host/os/windows_system.cpp
    ${CMAKE_SOURCE_DIR}/src/host/os/reserved_names.cpp)
set(TAVELON_OS_LIBRARIES shell32 ole32)
