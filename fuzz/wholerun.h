// Helpers of the fuzz targets: a scratch working directory of the fuzzing
// process, a cap on the size of every file it writes, input files, checks, and
// a whole program run in process the way its main runs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format/units.h"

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

// Runs a whole program with the console answer on unit 5, the console output
// collected in memory and the CSV files (--csv) on: run(units, observers) runs
// the prompted program with those observers. The run must end normally
// (status 0) or with a diagnostic (status 2), and leave no unit open.
template <class CsvFiles, class Observers, class Program>
void run_whole(const char* program, std::string_view console, Program run) {
  int status = 0;
  {
    format::Units units(program);
    units.open_memory_out(6);
    units.open_memory_in(5, console, "console");
    CsvFiles csv;
    Observers observers;
    observers.add(csv);
    status = run(units, observers);
    for (int unit = 0; unit <= format::Units::max_unit; ++unit)
      require(!units.is_open(unit), "a unit is still open after the run");
  }
  require(status == 0 || status == 2, "the run ended with a status other than 0 or 2");
}

}  // namespace fuzzsupport
