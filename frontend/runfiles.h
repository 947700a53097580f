// What the front ends of the programs (the command lines, the Python modules)
// share about a run that its caller names: the files each program may write in
// a run's directory, the directory made with its parents, the units set up to
// write there (temporary names put in place at the end, the files of earlier
// runs removed) and the lock that lets one run at a time write into it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "format/fs.h"
#include "format/units.h"

namespace frontend {

// What a program tells the runs of its front ends.
struct Program {
  std::string_view name;                   // "tarvex"
  std::vector<std::string> known_files;    // every file a run may write (Units::set_known_files)
  int files_per_run = 16;                  // files a run holds open at once, at most
};

inline const Program tarvex_program{"tarvex",
                                    {"tarvex.dbg", "tarvex.out", "tarvex.f7", "tarvex.f8", "tarvex.f9",
                                     "tarvex.fig", "tarvex.gnu1", "tarvex.gnu2", "tarvex.gnu3",
                                     "tarvex-surface.csv", "tarvex-field.csv", "tarvex-history.csv",
                                     "tarvex-size.txt", "tarvex-field.pvd", "tarvex-field-*.vtu",
                                     "tarvex-surface-*.vtu"},
                                    20};
inline const Program velmor_program{
    "velmor", {"velmor.out", "velmor-points.csv", "velmor-stations.csv", "velmor.vtm", "velmor-case-*.vtu"}, 10};

// Makes the directory with its parents. False, with the reason in why, when it
// cannot be made or something other than a directory is there.
bool make_directory(const std::string& dir, std::string& why);

// The units of a run whose files go into dir ("" is the working directory):
// written under temporary names and put in place when the run ends, the
// program's known files, the diagnostic lines appended to diagnostics.
void set_run_files(fio::Units& units, const Program& program, const std::string& dir, std::string* diagnostics);

// Holds the lock of dir ("" is the working directory) for a run; false, with
// the line "<program>: <dir> is in use by another run" (or why the lock
// cannot be made) appended to diagnostics, when it cannot be had.
bool lock_directory(const Program& program, const std::string& dir, fio::sys::DirectoryLock& lock,
                    std::string& diagnostics);

}  // namespace frontend
