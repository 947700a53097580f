#include "velmor/output/outputs.h"

#include "velmor/output/csvfiles.h"
#include "velmor/output/vtkfiles.h"

namespace velmor::output {

namespace {

// A new output: its observer file, and one line here (a line each, however
// long: the formatter leaves the table as it is).
// clang-format off
constexpr Output outputs[] = {
    results::output<Observers, CsvFiles>("--csv", "csv", "Also write the results as CSV files (see below)"),
    results::output<Observers, VtkFiles>("--vtk", "vtk", "Also write the results as VTK files for ParaView (see below)"),
};
// clang-format on

}  // namespace

std::span<const Output> set() { return outputs; }

std::vector<results::RunFile> run_files() { return results::files_of_set<Observers>(driver_files, outputs); }

}  // namespace velmor::output
