// tarvex: transient temperatures in an ablating heat-shield layer. Without an
// input on the command line it asks for one at the console, as it always did.
#include <cstdio>
#include <optional>
#include <string_view>

#include "cli/batch.h"
#include "cli/options.h"
#include "cli/progress.h"
#include "cli/tarvex_sizing.h"
#include "tarvex/output/csvfiles.h"
#include "tarvex/output/history.h"
#include "tarvex/output/progress.h"
#include "tarvex/output/vtkfiles.h"
#include "tarvex/run/driver.h"

namespace {

constexpr std::string_view files =
    "Files of a run: tarvex.out (report), tarvex.dbg (debug log), tarvex.f7 to tarvex.f9\n"
    "(tapes), tarvex.fig and tarvex.gnu1 to tarvex.gnu3 (plot frames); with --csv also\n"
    "tarvex-surface.csv (a record per station at every print), tarvex-field.csv (a record\n"
    "per node at every print) and tarvex-history.csv (a record per station at every case\n"
    "start and step); with --vtk also tarvex-field.pvd (for ParaView: a time series of the\n"
    "layer and its surface, tarvex-field-NNNN.vtu and tarvex-surface-NNNN.vtu at every\n"
    "print); all in the units of the input. With --size-for: the sizing report\n"
    "tarvex-size.txt (also on the console) and the run files of the sized profile; a sizing\n"
    "that stops without a profile gives status 2.";

struct Options {
  cli::Common common;
  cli::Sizing sizing;
};

// The observers that the command line attaches to a run: first (when given),
// the CSV files and the history with --csv, the VTK files with --vtk, the
// status line's progress (when given).
class Outputs {
 public:
  Outputs(const Options& options, tarvex::Progress* progress, tarvex::Observer* first = nullptr) {
    if (first != nullptr) list_.add(*first);
    if (options.common.csv) {
      list_.add(csv_);
      list_.add(history_);
    }
    if (options.common.vtk) list_.add(vtk_);
    if (progress != nullptr) list_.add(*progress);
  }
  Outputs(const Outputs&) = delete;
  Outputs& operator=(const Outputs&) = delete;
  const tarvex::Observers& list() const { return list_; }

 private:
  tarvex::CsvFiles csv_;
  tarvex::HistoryFile history_;
  tarvex::VtkFiles vtk_;
  tarvex::Observers list_;
};

// An ordinary run of one input with all its run files.
void run_files(const Options& options, const cli::Job& job, bool batch, cli::Outcome& outcome,
               tarvex::Progress* progress, tarvex::Observer* first) {
  cli::run_job("tarvex", job, batch, outcome, [&](fio::Units& units) {
    const Outputs outputs(options, progress, first);
    return tarvex::run_program(units, outputs.list(), job.input);
  });
}

void run_one(const Options& options, const cli::Job& job, bool batch, cli::Outcome& outcome,
             tarvex::Progress* progress) {
  if (!options.sizing.on) return run_files(options, job, batch, outcome, progress, nullptr);
  tarvex::Observers shown;
  if (progress != nullptr) shown.add(*progress);
  cli::run_sized(job, batch, outcome, options.sizing, shown,
                 [&](const cli::Job& j, bool b, cli::Outcome& o, tarvex::Observer* first) {
                   run_files(options, j, b, o, progress, first);
                 });
}

// The run as the program always made it: the name asked for at the console.
int prompted(const Options& options) {
  cli::Outcome outcome;
  cli::run_job("tarvex", cli::Job{"", options.common.outdir}, false, outcome, [&](fio::Units& units) {
    const Outputs outputs(options, nullptr);
    return tarvex::run_program(units, outputs.list(), std::nullopt);
  });
  std::fputs(outcome.diagnostics.c_str(), stderr);
  return outcome.status;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "tarvex: the transient temperature field in a heat-shield layer on a body of revolution,\n"
      "with mass loss by sublimation or oxidation and the recession of the surface.",
      "tarvex"};
  Options options;
  cli::add_common_options(app, options.common, "INPUT", files);
  cli::add_sizing_options(app, options.sizing);
  const int parsed = cli::parse(app, argc, argv, "tarvex");
  if (parsed >= 0) return parsed;
  cli::Plan plan;
  if (!cli::make_plan("tarvex", options.common, plan) || !cli::check_sizing(options.sizing, options.common)) return 2;
  if (options.common.inputs.empty()) return prompted(options);
  plan.progress = !options.common.quiet && cli::StatusLine::terminal();
  tarvex::Progress progress;  // of a single run: the batch's status line counts runs
  return cli::run_all(
      plan,
      [&](const cli::Job& job, bool batch, cli::Outcome& outcome) {
        run_one(options, job, batch, outcome, batch ? nullptr : &progress);
      },
      [&](char* text, std::size_t size) {
        std::snprintf(text, size, "tarvex: case %d, tau %.6g of %.6g", progress.ncase.load(), progress.tau.load(),
                      progress.endtau.load());
      });
}
