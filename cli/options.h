// The options that both programs take (the input files, the output directory,
// the number of runs at once, quiet, help and version) and the plan of runs
// they make.
#pragma once

#include <CLI/CLI.hpp>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch.h"
#include "results/outputs.h"

namespace cli {

struct Common {
  std::vector<std::string> inputs;
  std::string outdir;
  std::string jobs;         // -j as given
  bool jobs_given = false;  // -j was given (a value may be empty)
  bool quiet = false;
};

// Adds the options of both programs to app and the layout of its help
// (help.h), among them a flag for each output of the program's output set
// (outputs, each switching its place of on); inputname names the arguments in
// the help ("INPUT", "DECK"), files lists the files a run writes and statuses
// says what its exit statuses mean (exit_statuses()), for the help.
void add_common_options(CLI::App& app, Common& common, std::string_view inputname, std::string_view files,
                        std::string_view statuses, std::span<const results::Option> outputs, results::Switches& on);

// A flag: given a value, one of true, false, 1 or 0, or a line that says it
// takes none.
CLI::Option* add_flag(CLI::App& app, const std::string& name, bool& flag, const std::string& description);

// Parses the command line. Returns -1 when the program goes on; otherwise the
// exit status: 0 after the help or the version (2 when they cannot be
// written), 2 after one line on standard error for a bad command line.
int parse(CLI::App& app, int argc, char** argv, std::string_view program);

// One line "<program>: <what>" on standard error (its names escaped);
// returns the exit status 2.
int refuse(std::string_view program, std::string_view what);

// The runs of the inputs, each with the directory that receives its files. A
// single input writes into the output directory (default: the working
// directory); two or more into <output directory>/<input file name without
// its extension>/, made when the run starts. The output directory is made
// here with its parents. False, after one line on standard error, when an
// input is missing or a directory, two inputs would share a directory (by
// their names in any letter case, or as one directory under two names), or
// the output directory cannot be made.
bool make_plan(const frontend::Program& program, const Common& common, Plan& plan);

// The program: body(argc, argv) and its status; memory that runs out where no
// run can take it (the command line, the set-up of a batch) ends the program
// with "<program>: out of memory" and status 2.
int guarded_main(std::string_view program, int (*body)(int, char**), int argc, char** argv);

// The program's name and version, as --version prints it.
std::string version_line(std::string_view program);

}  // namespace cli
