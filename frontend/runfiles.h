// The files that each program may write into a run's directory, and the names
// that belong to them: the only names a run ever creates, renames or removes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "results/outputs.h"

namespace frontend {

// A file of a program (results/outputs.h): its name, exact or with "NNNN"
// standing for the number of a frame, and what its records are.
using KnownFile = results::RunFile;

// What a program tells the runs of its front ends: its name, the files of its
// output set (frontend/programs.h).
struct Program {
  std::string_view name;         // "tarvex"
  std::vector<KnownFile> files;  // every file a run may write
  int files_per_run = 16;        // files a run holds open at once, at most
};

// The program's file of this name (a name in a directory, not a path), or
// nullptr.
const KnownFile* known_file(const Program& program, std::string_view name);

// What a run that did not end as the program means keeps of one of its
// files: "<name>.partial", and for a frame "<stem>.partial.vtu" (the readers
// of a series choose the reader of each frame by its extension).
inline constexpr std::string_view partial_suffix = ".partial";
std::string partial_name(const Program& program, std::string_view name);
// The name of the program's file that a kept name stands for, or "".
std::string partial_of(const Program& program, std::string_view name);

// ".<name>.<process id>.tmp": a file of the run of that process, not done yet.
std::string temporary_name(std::string_view name, int process);
// The name of the program's file that a temporary name stands for (of a run
// of any process), or "" for any other name.
std::string_view temporary_of(const Program& program, std::string_view name);

// A name that a run of the program may create, rename or remove: one of its
// files, the .partial of one, a temporary name of one.
bool owned_name(const Program& program, std::string_view name);

// Makes the directory with its parents. False, with the reason in why (and
// its errno in number), when it cannot be made or something other than a
// directory is there.
bool make_directory(const std::string& dir, std::string& why, int* number = nullptr);

// The path of a file in dir ("": the working directory), as the units make it.
std::string path_in(const std::string& dir, std::string_view name);

}  // namespace frontend
