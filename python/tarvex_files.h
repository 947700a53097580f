// The observers that write results beside the run files (the CSV files and the
// history with csv, the VTK files with vtk), attached to the run as one: its
// list holds eight observers, and a call of the module attaches more.
#pragma once

#include "tarvex/output/csvfiles.h"
#include "tarvex/output/history.h"
#include "tarvex/output/vtkfiles.h"
#include "tarvex/state/observer.h"

namespace pyrun {

class FileOutputs final : public tarvex::Observer {
 public:
  void attach(bool csv, bool vtk) {
    if (csv) {
      list_.add(csv_);
      list_.add(history_);
    }
    if (vtk) list_.add(vtk_);
  }
  bool any() const { return list_.size() > 0; }

  void run_started(const tarvex::Run& run) override { list_.publish(&Observer::run_started, run); }
  bool case_read(tarvex::Run& run, const fio::Group& group) override {
    return list_.ask(&Observer::case_read, run, group);
  }
  void case_started(const tarvex::Run& run) override { list_.publish(&Observer::case_started, run); }
  void step_ended(const tarvex::Run& run) override { list_.publish(&Observer::step_ended, run); }
  void printed(const tarvex::Run& run) override { list_.publish(&Observer::printed, run); }
  void case_ended(const tarvex::Run& run) override { list_.publish(&Observer::case_ended, run); }
  void run_ended(const tarvex::Run& run, int status) override { list_.publish(&Observer::run_ended, run, status); }

 private:
  tarvex::CsvFiles csv_;
  tarvex::HistoryFile history_;
  tarvex::VtkFiles vtk_;
  tarvex::Observers list_;
};

}  // namespace pyrun
