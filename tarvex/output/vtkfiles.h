// The field for ParaView, an observer of the run (--vtk): the time series
// tarvex-field.pvd, which lists for every print two VTK XML files, the layer
// as a grid of quadrilaterals over the nodes in the body's meridian half-plane
// (tarvex-field-NNNN.vtu: the field record of every node) and the heated
// surface as a line through its nodes (tarvex-surface-NNNN.vtu: the surface
// record of every station), the records of records.h, with the input, the
// case's title and the unit of every array as field data. The cases of a run
// follow one another in time. docs/paraview.md describes the files.
#pragma once

#include <vector>

#include "results/outputs.h"
#include "tarvex/output/records.h"
#include "tarvex/state/arrays.h"
#include "tarvex/state/observer.h"

namespace tarvex::output {

inline constexpr int uvtkseries = 18;   // tarvex-field.pvd
inline constexpr int uvtkfield = 19;    // tarvex-field-NNNN.vtu
inline constexpr int uvtksurface = 20;  // tarvex-surface-NNNN.vtu

class VtkFiles final : public Observer {
 public:
  static constexpr results::RunFile files[] = {{"tarvex-field.pvd", results::RunFile::Kind::series},
                                               {"tarvex-field-NNNN.vtu", results::RunFile::Kind::frame},
                                               {"tarvex-surface-NNNN.vtu", results::RunFile::Kind::frame}};

  // With the run files: the time series, without a print yet. A file that
  // cannot be created ends the run with a diagnostic (status 2).
  void run_started(const Run& run) override;
  // Where the case's back face lies, the thickness its recession counts from,
  // and where the case lies in the time of the run.
  void case_started(const Run& run) override;
  // The time the run has reached.
  void step_ended(const Run& run) override;
  // The files of the print, and the time series written again with it. Each
  // print creates its two files and the series anew, and opening a file
  // allocates (the C library's FILE, the path): the only allocations of this
  // observer while a case computes.
  void printed(const Run& run) override;

 private:
  rvec<maxstations> back_z_, back_r_;  // the back face of each station
  CaseThickness case_thickness_;
  double shift_ = 0;           // run time = the case's tau + shift_
  double reached_ = 0;         // run time of the last step
  bool stepped_ = false;       // a step has been made in the run
  std::vector<double> times_;  // run time of every print so far
  void layer(const Run& run, double time);
  void surface(const Run& run, double time);
  void series(const Run& run);
};

}  // namespace tarvex::output
