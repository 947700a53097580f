#include "tarvex/output/outputs.h"

#include "tarvex/output/csvfiles.h"
#include "tarvex/output/history.h"
#include "tarvex/output/vtkfiles.h"

namespace tarvex::output {

namespace {

// A new output: its observer file, and one line here (a line each, however
// long: the formatter leaves the table as it is).
// clang-format off
constexpr Output outputs[] = {
    results::output<Observers, CsvFiles, HistoryFile>("--csv", "csv", "Also write the results as CSV files (see below)"),
    results::output<Observers, VtkFiles>("--vtk", "vtk", "Also write the results as VTK files for ParaView (see below)"),
};
// clang-format on

}  // namespace

std::span<const Output> set() { return outputs; }

std::vector<results::RunFile> run_files() {
  std::vector<results::RunFile> all = results::files_of_set<Observers>(driver_files, outputs);
  all.push_back(sizing_report);
  return all;
}

void set_up(format::Units& units, const OutputOptions& options) {
  if (!options.debug_log) units.discard_file(debug_log);
}

}  // namespace tarvex::output
