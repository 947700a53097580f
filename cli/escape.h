// Lines on standard error show every name as text: control characters (a
// newline in a file name, an escape sequence) are written escaped, as ls
// shows them on a terminal.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace cli {

// The text with each control character (C0, DEL, C1) as a C escape ("\n",
// "\033") and, where a backslash is no separator of paths, each backslash
// doubled.
std::string escaped(std::string_view text);

// Writes the lines (each ending in a line feed) escaped to the stream; false
// when it refuses them.
bool write_lines(std::FILE* stream, std::string_view lines);

}  // namespace cli
