# Turns a text file into a C++ source that holds its bytes, so that the program
# carries the file and needs no path to it at run time.
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<name> -P embed_text.cmake
# The source defines vantorel::detail::<SYMBOL> (unsigned char[], NUL-terminated)
# and vantorel::detail::<SYMBOL>Size (the file's length without the NUL).
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){20})" "\\1\n    " bytes "${bytes}")
set(content "// Generated from ${INPUT} by embed_text.cmake; do not edit.\n")
string(APPEND content "#include <cstddef>\n\nnamespace vantorel::detail {\n\n")
string(APPEND content "extern const unsigned char ${SYMBOL}[];\nextern const std::size_t ${SYMBOL}Size;\n\n")
string(APPEND content "const unsigned char ${SYMBOL}[] = {\n    ${bytes}0x00};\n")
string(APPEND content "const std::size_t ${SYMBOL}Size = ${size};\n\n}  // namespace vantorel::detail\n")
file(WRITE "${OUTPUT}.tmp" "${content}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
