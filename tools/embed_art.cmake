# Writes OUT, a C++ source holding every file of ART_DIR as bytes: the
# program's built-in copies of its display files.
#   cmake -DART_DIR=<art> -DOUT=<file.cpp> -P embed_art.cmake
file(GLOB names RELATIVE ${ART_DIR} ${ART_DIR}/*)
list(SORT names)
set(arrays "")
set(rows "")
set(i 0)
foreach(name ${names})
  file(READ ${ART_DIR}/${name} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  # A string literal of escapes, sixteen bytes a line (CMake's expressions
  # know no repeat counts): the table is then set up when the program is
  # loaded, with nothing to run at its start.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" bytes "${hex}")
  string(REPEAT "\\\\x[0-9a-f][0-9a-f]" 16 sixteen)
  string(REGEX REPLACE "(${sixteen})" "\\1\"\n    \"" bytes "${bytes}")
  string(APPEND arrays "constexpr char kFile${i}[] =\n    \"${bytes}\";\n")
  string(APPEND rows "    {\"${name}\", std::string_view(kFile${i}, ${size})},\n")
  math(EXPR i "${i} + 1")
endforeach()
file(WRITE ${OUT}.new "// Generated from art/ by tools/embed_art.cmake; do not edit.\n#include \"liner/builtin_art.h\"\n\nnamespace {\n${arrays}}  // namespace\n\nconstinit const BuiltinFile kBuiltinArt[] = {\n${rows}};\nconst std::size_t kBuiltinArtCount = ${i};\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
