# The operating-system layer on POSIX systems (Linux, and the browser's Emscripten).
set(TAVELON_OS_SOURCES ${CMAKE_SOURCE_DIR}/src/host/os/posix_system.cpp
    ${CMAKE_SOURCE_DIR}/src/host/os/reserved_names.cpp)
