// Time marching of one case: the iteration of every time step on the
// temperature-dependent properties and surface heating, the convergence and
// divergence tests, step halving and doubling, the thickness update from the
// surface mass loss, printing, plot records and every halt of the run.
#include "tarvex/run/timemarch.h"

#include <cmath>

#include "tarvex/run/caseinit.h"
#include "tarvex/run/plotfiles.h"
#include "tarvex/run/tarvexprocedures.h"
#include "tarvex/thermal/sqaero.h"
#include "tarvex/thermal/sweeps.h"

namespace tarvex {

namespace {

constexpr format::Format rowsolution{"(/,'THIS IS A ROW SOLUTION, DELTAU CANNOT CHANGE')"};
constexpr format::Format ididit{"(/,' I DID IT--      DELTAU=',E14.5,'TAU=',E14.5)"};
constexpr format::Format noconverge{"(/,' TEMPERATURE ITERATION DOES NOT CONVERGE')"};
constexpr format::Format diverging{"(/,'TEMPERATURE IS DIVERGING ----- WHY')"};
constexpr format::Format ttheading{"(/' TT(M,N)')"};
constexpr format::Format ttrow{"(F6.3,6X,15F8.1/(12X,15F8.1))"};
constexpr format::Format irocolline{"(/'IROCOL=',I3)"};
constexpr format::Format updatetau{"(A,5F12.4)"};

// The single-precision value of 1e-6: the smallest step size that is tried.
constexpr double dtfloor = 9.999999974752427e-07;
// A node whose change between two iterates stays at or above this does not settle.
constexpr double settled = 10.0;
constexpr double tchangestart = 1000.0;

// Halt of the first kind: the printed results, then the reason in the debug log.
[[noreturn]] void halt(Run& run, std::string_view why) {
  zprint(run);
  format::write_list(run.units, udbg, {why});
  run.halt = why;
  run.units.stop(why);
}

// Halt of the second kind: the reason in the report, the iterate that the last
// sweep started from, the sweep kind and the printed results.
[[noreturn]] void haltdiverging(Run& run, const format::Format& why) {
  format::Units& u = run.units;
  pickcommon& pk = run.pk;
  format::write(u, uout, why);
  format::write(u, uout, ttheading);
  for (int m = run.in.s; m >= 1; --m)
    format::write(u, uout, ttrow, {pk.eta(m), format::Arg::array(&pk.tt(m, 1), run.in.l, nodes::rows())});
  format::write(u, uout, irocolline, {pk.irocol});
  zprint(run);
  run.halt = "Program halted because of diverging temperature";
  format::write_list(u, udbg, {run.halt});
  u.stop(run.halt);
}

// Starts the current step over from its initial field.
void restartstep(Run& run) {
  pickcommon& pk = run.pk;
  for (int n = 1; n <= run.in.l; ++n)
    for (int m = 1; m <= run.in.s; ++m) {
      pk.tchange(m, n) = tchangestart;
      pk.tt(m, n) = run.in.t(m, n);
    }
  pk.itt = 1;
}

// One sweep with the properties and surface heating of the current iterate.
void sweep(Run& run) {
  pickcommon& pk = run.pk;
  properties(run);
  sqaero(run);
  format::write_list(run.units, udbg, {"Finished SqAero. IROCOL=", pk.irocol});
  if (pk.irocol == 2) {
    row(run);
    pk.itr = pk.itt;
    if (pk.dtstate == 0) pk.dtstate = 2;
  } else {
    column(run);
    pk.itc = pk.itt;
    pk.ifirst = 1;
  }
  format::write_list(run.units, udbg, {"Finished column/row. Dump TTF"});
  dumpmatrix(run.units, udbg, pk.ttf.data(), run.in.s, run.in.l, nodes::rows());
}

bool converged(const Run& run) {
  const pickcommon& pk = run.pk;
  for (int n = 1; n <= run.in.l; ++n)
    for (int m = 1; m <= run.in.s; ++m) {
      double old = std::fabs(pk.tt(m, n));
      double change = std::fabs(std::fabs(pk.ttf(m, n)) - old) / old;
      if (change > run.in.errort) return false;  // a change that is not a number passes
    }
  return true;
}

// Scans the change of every node between the last two iterates and records it.
// False at the first node that changes by 10 or more and no less than before.
bool settling(Run& run) {
  pickcommon& pk = run.pk;
  for (int n = 1; n <= run.in.l; ++n)
    for (int m = 1; m <= run.in.s; ++m) {
      double c = std::fabs(pk.ttf(m, n) - pk.tt(m, n));
      if (!(c < settled || c < pk.tchange(m, n))) return false;
      pk.tchange(m, n) = c;
    }
  return true;
}

// Iterates the current step until its temperatures converge; halts the run when
// they cannot.
void iterate(Run& run) {
  inputscommon& in = run.in;
  pickcommon& pk = run.pk;
  for (;;) {
    sweep(run);
    for (int n = 1; n <= in.l; ++n)
      for (int m = 1; m <= in.s; ++m)
        if (pk.ttf(m, n) <= 0) halt(run, "Program halted because of negative temperatures");
    ++pk.itto;
    if (converged(run)) {
      format::write_list(run.units, udbg, {"Loop 400 did not jump to 700"});
      return;
    }
    bool restarted = false;
    for (;;) {
      ++pk.itt;
      if (pk.itt > in.maxitt) {
        if (pk.irocol != 1) {
          haltdiverging(run, rowsolution);
        }
        pk.dtold = in.deltau;
        in.deltau = in.deltau / 2;
        format::write(run.units, uout, ididit, {in.deltau, pk.tau});
        if (in.deltau < dtfloor) haltdiverging(run, noconverge);
        pk.tau = pk.tau - in.deltau;
        restartstep(run);
        restarted = true;
        break;
      }
      if (settling(run)) break;
      if (pk.itt > 2) haltdiverging(run, diverging);
    }
    if (restarted) continue;
    format::write_list(run.units, udbg, {"temp does not meet error criteria. Jump back to 95"});
    pk.tt = pk.ttf;
  }
}

// The thickness at the end of the step from the mean of the mass-loss rates at
// its start and end.
void recede(Run& run) {
  inputscommon& in = run.in;
  pickcommon& pk = run.pk;
  for (int n = 1; n <= in.l; ++n) {
    pk.delta(n) = in.deltao(n) - (in.mdoto(n) + pk.mdot(n)) * in.deltau / (2 * in.ro);
    in.mdoto(n) = pk.mdot(n);
  }
  for (int n = 1; n <= in.l; ++n)
    if (!(pk.delta(n) > in.deltmin)) halt(run, burnthrough);
}

// Results are printed at the end of column steps only: a print that falls due
// at the end of a row step is made at the end of the next step.
void printdue(Run& run) {
  pickcommon& pk = run.pk;
  if (pk.prdefer != 1) {
    if (pk.tprint > pk.tau) return;
    if (pk.irocol != 1) {
      pk.prdefer = 1;
      return;
    }
  }
  pk.prdefer = 0;
  pk.tprint = pk.tprint + run.in.prfreq;
  zprint(run);
  if (run.in.iplot != 0) printrecords(run);
}

// The step size of the next step: the first row step restores the input size;
// every row step halves it, keeps it or doubles it (up to dtmax) by the number
// of iterations it needed.
void stepcontrol(Run& run) {
  inputscommon& in = run.in;
  pickcommon& pk = run.pk;
  if (pk.dtstate >= 2) {
    in.deltau = 2 * in.deltau;
    pk.dtstate = 1;
  }
  if (pk.dtstate <= 0) return;
  pk.dtold = in.deltau;
  if (pk.irocol == 1) return;
  if (pk.itt >= 3) {
    in.deltau = pk.dtold / 2;
    if (in.deltau < dtfloor) haltdiverging(run, noconverge);
  } else if (pk.itt <= 1) {
    in.deltau = 2 * pk.dtold;
    if (in.deltau > in.dtmax) in.deltau = in.dtmax;
  }
}

// Starts the next step from the converged field, extrapolated over the new step.
void nextstep(Run& run) {
  inputscommon& in = run.in;
  pickcommon& pk = run.pk;
  const double ratio = in.deltau / pk.dtold;  // the same for every node
  for (int n = 1; n <= in.l; ++n)
    for (int m = 1; m <= in.s; ++m) {
      pk.tchange(m, n) = tchangestart;
      double c = pk.ttf(m, n) - in.t(m, n);
      in.t(m, n) = pk.ttf(m, n);
      pk.tt(m, n) = pk.ttf(m, n) + ratio * c;
    }
  pk.irocol = pk.irocol == 2 ? 1 : 2;
  pk.itt = 1;
}

}  // namespace

void timemarch(Run& run) {
  inputscommon& in = run.in;
  pickcommon& pk = run.pk;
  for (;;) {
    scalefactors(run);
    iterate(run);

    sqaerom(run);
    recede(run);
    printdue(run);
    stepcontrol(run);

    in.tauo = pk.tau;
    // Plot times are served while one is left: at most 15 contours after the
    // one of the case start.
    if (in.iplot != 0 && pk.kplot <= in.pltime.size() && !(in.pltime(pk.kplot) > pk.tau)) {
      ++pk.kplot;
      contourrecord(run);
    }

    pk.tau = pk.tau + in.deltau;
    sinks(run);
    format::write(run.units, udbg, updatetau,
                  {" Update tau,deltau,rodpc,ropcpp", pk.tau, in.deltau, pk.rodpc, pk.ropcpp});
    run.observers.publish(&Observer::step_ended, run);
    if (pk.tau > in.endtau) return;
    nextstep(run);
  }
}

}  // namespace tarvex
