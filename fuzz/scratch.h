// Helpers of the whole-program fuzz targets: a scratch working directory of the
// fuzzing process, a cap on the size of every file it writes, and input files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzzsupport {

// Creates a fresh directory (under /dev/shm when it exists, else /tmp), makes it
// the working directory and removes it with its files when the process exits.
void enter_scratch_dir(const char* prefix);

// Every file the process writes is cut off at bytes: the write that would pass
// the limit fails (EFBIG) instead of raising SIGXFSZ. A run that marches or
// chains without end thus ends with a failing write, a diagnostic and status 2.
void cap_file_size(std::uint64_t bytes);

// Writes the bytes as the whole file name (created anew).
void write_file(const char* name, std::string_view bytes);

// Ends the process with a message (the fuzzer records the input) when the
// condition fails.
void require(bool ok, const char* what);

}  // namespace fuzzsupport
