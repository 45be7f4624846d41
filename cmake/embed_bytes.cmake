# cmake -DINPUT=FILE -DOUTPUT=SOURCE -DNAME=kName -P embed_bytes.cmake writes a C++ source that
# defines the bytes of FILE as `const unsigned char NAME[]` and its size as NAME##Size, in the
# pelmora namespace (declared by the header that uses them), so a program carries the file.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line.
string(REGEX REPLACE "((0x..,){16})" "\\1\n  " bytes "${bytes}")
file(WRITE ${OUTPUT}.new "// Made from ${INPUT} at build time.
#include <cstddef>

namespace pelmora {

extern const unsigned char ${NAME}[];
extern const std::size_t ${NAME}Size;
// One byte more than the file holds, so that an empty file makes no empty array.
const unsigned char ${NAME}[] = {
  ${bytes}0x00};
const std::size_t ${NAME}Size = ${size};

}  // namespace pelmora
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
