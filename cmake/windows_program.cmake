# The Windows program: one static .exe of the window subsystem, its icon and manifest as resources, and the zip
# (tavelon-VERSION-windows-x64.zip in TAVELON_WINDOWS_OUTPUT) with its data folder, README.txt and the licences.
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TAVELON_ICON_SIZES 32 48 64 128 256)
set(TAVELON_ICON_PNGS)
foreach(size ${TAVELON_ICON_SIZES})
  list(APPEND TAVELON_ICON_PNGS ${CMAKE_SOURCE_DIR}/packaging/icons/${size}x${size}/tavelon.png)
endforeach()
set(TAVELON_ICO ${CMAKE_BINARY_DIR}/generated/tavelon.ico)
add_custom_command(OUTPUT ${TAVELON_ICO}
                   COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_windows_icon.py ${TAVELON_ICO} ${TAVELON_ICON_PNGS}
                   DEPENDS ${TAVELON_ICON_PNGS} ${CMAKE_SOURCE_DIR}/tools/make_windows_icon.py VERBATIM)
set(TAVELON_MANIFEST ${CMAKE_SOURCE_DIR}/packaging/windows/tavelon.manifest)
set(TAVELON_RC ${CMAKE_BINARY_DIR}/generated/tavelon.rc)
file(WRITE ${TAVELON_RC}.in "1 ICON \"${TAVELON_ICO}\"\n1 24 \"${TAVELON_MANIFEST}\"\n")
configure_file(${TAVELON_RC}.in ${TAVELON_RC} COPYONLY)
set_source_files_properties(${TAVELON_RC} PROPERTIES OBJECT_DEPENDS "${TAVELON_ICO};${TAVELON_MANIFEST}")
target_sources(tavelon PRIVATE ${TAVELON_RC})
# No runtime DLLs beside it; a window program, whose console is its starter's (host/os).
target_link_options(tavelon PRIVATE -static -mwindows)

set(TAVELON_WINDOWS_OUTPUT ${CMAKE_BINARY_DIR} CACHE PATH "Where the Windows zip goes")
set(TAVELON_WINDOWS_LICENCES "" CACHE PATH "The licences of the libraries built in (tools/build_windows.sh)")
set(TAVELON_ZIP_NAME tavelon-${PROJECT_VERSION}-windows-x64)
set(TAVELON_ZIP_STAGE ${CMAKE_BINARY_DIR}/${TAVELON_ZIP_NAME})
set(TAVELON_ZIP ${TAVELON_WINDOWS_OUTPUT}/${TAVELON_ZIP_NAME}.zip)
add_custom_target(tavelon_windows_zip
                  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TAVELON_ZIP_STAGE}
                  COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVELON_ZIP_STAGE}/data ${TAVELON_ZIP_STAGE}/licences
                  COMMAND ${CMAKE_STRIP} -o ${TAVELON_ZIP_STAGE}/tavelon.exe $<TARGET_FILE:tavelon>
                  COMMAND ${CMAKE_COMMAND} -E copy ${TAVELON_DATA_FILES} ${TAVELON_ZIP_STAGE}/data
                  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data/samples ${TAVELON_ZIP_STAGE}/data/samples
                  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt ${TAVELON_ZIP_STAGE}
                  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/COPYING ${TAVELON_ZIP_STAGE}/licences/TAVELON.txt
                  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/README.md ${TAVELON_ZIP_STAGE}/licences/data.txt
                  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TAVELON_WINDOWS_LICENCES} ${TAVELON_ZIP_STAGE}/licences
                  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/gcc-mingw-w64-base/copyright ${TAVELON_ZIP_STAGE}/licences/gcc-runtime.txt
                  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/mingw-w64-common/copyright ${TAVELON_ZIP_STAGE}/licences/mingw-w64-runtime.txt
                  COMMAND ${CMAKE_COMMAND} -E rm -f ${TAVELON_ZIP}
                  COMMAND ${CMAKE_COMMAND} -E tar cf ${TAVELON_ZIP} --format=zip ${TAVELON_ZIP_NAME}
                  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                  DEPENDS tavelon VERBATIM)
