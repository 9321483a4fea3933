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
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Sixteen bytes a line (CMake's expressions know no repeat counts).
  string(REPEAT "0x[0-9a-f][0-9a-f]," 16 sixteen)
  string(REGEX REPLACE "(${sixteen})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "const unsigned char kFile${i}[${size}] = {\n    ${bytes}\n};\n")
  string(APPEND rows "    {\"${name}\", {reinterpret_cast<const char*>(kFile${i}), sizeof kFile${i}}},\n")
  math(EXPR i "${i} + 1")
endforeach()
file(WRITE ${OUT}.new "// Generated from art/ by tools/embed_art.cmake; do not edit.\n#include \"liner/builtin_art.h\"\n\nnamespace {\n${arrays}}  // namespace\n\nconst BuiltinFile kBuiltinArt[] = {\n${rows}};\nconst std::size_t kBuiltinArtCount = ${i};\n")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
