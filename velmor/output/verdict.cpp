#include "velmor/output/verdict.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "format/text.h"
#include "velmor/results.h"

namespace velmor::output {

namespace {

// Where a deck that could not be opened by a relative name was looked for.
std::string searched(const Run& run) {
  const std::string_view name = unopened_deck(run);
  if (name.empty() || std::filesystem::path(name).is_absolute()) return "";
  const std::string& dir = run.units.setup().input_directory;
  std::error_code error;
  const std::filesystem::path where =
      dir.empty() ? std::filesystem::current_path(error) : std::filesystem::absolute(dir, error);
  return format::cat(" (looked for relative to the working directory, ", where.string(), ")");
}

}  // namespace

void Verdict::station_ended(const Run& run) {
  if (velmor::ending(run) != Ending::failed) return;
  // True for the first failure only; later ones just raise the count.
  if (failed_++ == 0) {
    first_case_ = case_number(run);
    first_station_ = station_number(run);
  }
}

void Verdict::run_ended(const Run& run, int status) {
  using Kind = format::Ending::Kind;
  const format::Units& u = run.units;
  ending_ = format::ending_of(u, status);
  if (ending_.kind == Kind::interrupted) {
    // Before its first station it may still have waited for its deck or its report.
    const std::string at = station_number(run) == 0 ? std::string("interrupted before its first station")
                                                    : format::cat("interrupted at case ", case_number(run),
                                                                  ", station ", station_number(run));
    ending_.message = format::cat(at, "; the results so far are in ", u.path("*.partial"));
  } else if (ending_.kind == Kind::failed) {
    // The units have said why.
  } else if (!u.stopped().reason().empty()) {
    // A station that ends the run says where; a deck that cannot be opened needs no place.
    const std::string at = station_number(run) > 0
                               ? format::cat("station ", station_number(run), " of case ", case_number(run), ": ")
                               : std::string();
    ending_ = {Kind::stopped, 2, "", format::cat(at, u.stopped().reason(), searched(run))};
  } else if (failed_ == 1) {
    ending_ = {
        Kind::suspect, 1, "",
        format::cat("station ", first_station_, " of case ", first_case_, " found no solution (see velmor.out)")};
  } else if (failed_ > 1) {
    ending_ = {Kind::suspect, 1, "",
               format::cat(failed_, " stations found no solution, the first station ", first_station_, " of case ",
                           first_case_, " (see velmor.out)")};
  }
}

}  // namespace velmor::output
