# Writes OUTPUT, a C++ source that holds INPUT's bytes as the array NAME in namespace NAMESPACE.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT}.new
     "// Made at build time from ${INPUT_NAME}.\n#include <cstddef>\n#include <cstdint>\n\nnamespace ${NAMESPACE} {\n"
     "extern const std::uint8_t ${NAME}[];\nextern const std::size_t ${NAME}_size;\n"
     "const std::uint8_t ${NAME}[] = {${bytes}};\nconst std::size_t ${NAME}_size = sizeof(${NAME});\n}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUTPUT}.new ${OUTPUT})
file(REMOVE ${OUTPUT}.new)
