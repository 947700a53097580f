// The observer of a sized run: the first case starts from the profile (when one
// is given), every time step records the back face, and the end of the run
// tells how it ended.
#pragma once

#include <string_view>

#include "tarvex/state/arrays.h"
#include "tarvex/state/observer.h"

namespace tarvex::sizing {

class Watcher final : public Observer {
 public:
  // profile: deltao(1..l) of the first case; nullptr leaves the case's own.
  explicit Watcher(const double* profile = nullptr) : profile_(profile) {}
  // Reading only: every case is skipped once its group has been read.
  void read_only() { read_only_ = true; }

  bool case_read(Run& run, const format::Group& group) override;
  void step_ended(const Run& run) override;
  void run_ended(const Run& run, int status) override;

  // What the run showed.
  int l = 0;                             // stations of the first case
  double given[maxstations] = {};        // deltao of the first case as its group left it
  double start[maxstations] = {};        // t(1, n), the back face, of the first case as its group left it
  double x[maxstations] = {};            // the positions of the stations
  double tb[maxstations] = {};           // highest back-face temperature
  double when[maxstations] = {};         // the time of it
  int step[maxstations] = {};            // the step of it, counted from 1 over the whole run
  int steps = 0;                         // time steps recorded
  double last = 0;                       // the time of the last of them
  int refused_case = 0;                  // a later case that gives deltao or another l
  bool refused_for_deltao = false;       // that case gave deltao (else another l)
  int refused_l = 0;                     // the l that it gave
  std::string_view halt;                 // the halt that ended the run, if one did
  bool burnt_through[maxstations] = {};  // after a burn-through: the station is at or below deltmin

  // The highest back face of station n came with the last step of the run:
  // the back face was still rising when the run ended.
  bool rising(int n) const { return steps > 0 && step[n - 1] == steps; }

 private:
  const double* profile_;
  bool read_only_ = false;
};

}  // namespace tarvex::sizing
