#include "tarvex/sizing/watcher.h"

#include <algorithm>
#include <cmath>

#include "tarvex/run/checkinput.h"
#include "tarvex/run/timemarch.h"
#include "tarvex/state/results.h"

namespace tarvex::sizing {

namespace {

bool gave(const format::Group& group, std::string_view name) {
  for (std::size_t i = 0; i < group.members.size() && i < group.given.size(); ++i)
    if (group.members[i].name == name) return group.given[i];
  return false;
}

// The stations a record holds: l, kept inside the arrays.
int held(int l) { return std::clamp(l, 0, maxstations); }

}  // namespace

bool Watcher::case_read(Run& run, const format::Group& group) {
  if (case_number(run) == 1) {
    // Reading only, the case is checked here, as its run would check it, so
    // that the number of stations can be trusted.
    if (read_only_) checkinput(run);
    l = run.in.l;
    for (int n = 1; n <= held(l); ++n) {
      given[n - 1] = run.in.deltao(n);
      start[n - 1] = run.in.t(1, n);
    }
    if (profile_ != nullptr)
      for (int n = 1; n <= held(l); ++n) run.in.deltao(n) = profile_[n - 1];
  } else if (refused_case == 0 && (gave(group, "deltao") || run.in.l != l)) {
    refused_case = case_number(run);
    refused_for_deltao = gave(group, "deltao");
    refused_l = run.in.l;
  }
  return !read_only_;
}

void Watcher::step_ended(const Run& run) {
  const int k = held(stations(run));
  if (steps == 0)
    for (int n = 1; n <= k; ++n) x[n - 1] = position(run, n);
  // A temperature that is not a number stays the record.
  for (int n = 1; n <= k; ++n) {
    const double v = back_face_temperature(run, n);
    double& top = tb[n - 1];
    if (steps > 0 && std::isnan(top)) continue;
    if (steps == 0 || !(v <= top)) {
      top = v;
      when[n - 1] = step_time(run);
      step[n - 1] = steps + 1;
    }
  }
  ++steps;
  last = step_time(run);
}

void Watcher::run_ended(const Run& run, int) {
  halt = halt_message(run);
  if (halt != burnthrough) return;
  for (int n = 1; n <= held(stations(run)); ++n) burnt_through[n - 1] = tarvex::burnt_through(run, n);
}

}  // namespace tarvex::sizing
