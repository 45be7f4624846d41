// The console edge of pelmora-cli: UTF-8 arguments in, UTF-8 bytes out to a file or a pipe on
// every platform; a Windows console is written in UTF-16, so it shows the characters themselves.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// The program's arguments after its name, as UTF-8.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Writes the UTF-8 text: as the bytes themselves (no newline translation), or to a Windows
// console as its characters.
void WriteStdout(std::string_view bytes);
void WriteStderr(std::string_view bytes);

}  // namespace pelmora
