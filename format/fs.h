// The platform layer of the units: the few file operations that differ between
// systems. Text files are opened in binary mode; the units write their own
// line ends.
#pragma once

#include <cstdio>
#include <ctime>

namespace fio::sys {

std::FILE* open_read(const char* name);     // existing file, read only
std::FILE* open_write(const char* name);    // created anew (or emptied), write only
std::FILE* open_update(const char* name);   // created anew (or emptied), read and write
// Cuts the file off at its current position (buffered data written first); a
// device or a pipe, which holds nothing beyond it, is left as it is.
bool truncate_here(std::FILE* f);
// Standard output without any translation of line ends.
void binary_stdout();
// The local time of t; false when the system cannot give it.
bool local_time(std::time_t t, std::tm& out);

}  // namespace fio::sys
