# The hosts' sources, for the native build and the browser's alike: the
# operating-system layer of the system built for (a file per system), then
# each back end's folder.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/os_windows.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/os_posix.cmake)
endif()
set(TAVELON_HOST_DIR ${CMAKE_SOURCE_DIR}/src/host)
file(GLOB TAVELON_COMMON_HOST_SOURCES CONFIGURE_DEPENDS ${TAVELON_HOST_DIR}/common/*.cpp)
file(GLOB TAVELON_HEADLESS_HOST_SOURCES CONFIGURE_DEPENDS ${TAVELON_HOST_DIR}/headless/*.cpp)
# The window's modules that need no SDL (its settings file, its scaler, the
# margin's line), which the tests and fuzz targets build without a window.
set(TAVELON_WINDOW_PLAIN_SOURCES ${TAVELON_HOST_DIR}/sdl/window_settings.cpp ${TAVELON_HOST_DIR}/sdl/sharp_scaler.cpp
    ${TAVELON_HOST_DIR}/sdl/margin_line.cpp)
file(GLOB TAVELON_SDL_HOST_SOURCES CONFIGURE_DEPENDS ${TAVELON_HOST_DIR}/sdl/*.cpp)
list(REMOVE_ITEM TAVELON_SDL_HOST_SOURCES ${TAVELON_WINDOW_PLAIN_SOURCES})
# Likewise the page's: the browser's key names.
set(TAVELON_PAGE_PLAIN_SOURCES ${TAVELON_HOST_DIR}/web/dom_keys.cpp)
file(GLOB TAVELON_WEB_HOST_SOURCES CONFIGURE_DEPENDS ${TAVELON_HOST_DIR}/web/*.cpp)
