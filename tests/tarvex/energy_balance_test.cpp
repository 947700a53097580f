// The energy balance of whole tarvex runs, computed in the test from the run's
// own state at the end of every time step (an observer of the run, in process):
//
//   change of stored energy = heat in through the heated face
//                             - reradiation of the heated face
//                             - back face: radiation to the sink, heat kept by the skin
//                             - end face: radiation to the sink, heat kept by the end layer
//                             - enthalpy carried off by the receding surface
//
// over the body of revolution (volume h1*h3*dx*dy, heated face h1*h3*dx at
// y = delta, back face h3*dx at y = 0, end face h3*dy at x = xo, all per radian;
// a plane body has h3 = 1), summed over the steps of each case. A case passes
// when its residual (left side minus right side) is no larger than the sum of
// the truncation estimates of the same steps (CaseBalance, below): each is the
// leading error term of one approximation that the scheme makes, evaluated on
// the run's own fields, so the tolerance follows the run instead of being one
// figure for all.
//
// The terms:
// - Stored energy: rho times the volume integral of H(T), H the exact integral of
//   the cp table as ftlup interpolates it (linear in each interval, the end
//   intervals continued), from the first tabulated temperature. With the
//   enthalpy the stored energy is a function of the state: its change over a
//   run telescopes and does not depend on the steps.
// - The integrals are product rules on the grid whose weights are those under
//   which the scheme's conduction terms cancel when summed: through the
//   thickness 3/8, 9/8, 1, ..., 1, 9/8, 3/8 row spacings (the one-sided
//   second-order boundary formulas; 3/8, 5/4, 3/8 for three rows); along the
//   surface 9/8, 3/8 at the last two stations, 1/3, 7/6 at the first two of a
//   plane body (the symmetric formula -7, 8, -1), and on the axis of a body of
//   revolution 3/40 of the second station's radius for the first and 21/20 for
//   the second (the same derivation with the radius growing from 0 on the
//   axis; 47/40 for the second of three stations, 31/24 on a plane body). Like
//   the trapezoid rule they integrate straight lines exactly and are second
//   order; unlike it they do not charge the balance with an error of the size
//   of the heat in the surface row (the trapezoid rule gives the surface row
//   half a row spacing where the boundary formula gives it 3/8: 20 % of the
//   heat input on the three- and five-row fixtures).
// - Heat fluxes at the time level of the implicit step: the net heat input qs of
//   the step's last iteration (its tables read at the end of the step), the
//   reradiation linearised about the start of the step, sigma*eps*t^3*T (t the
//   field at the start, T at the end); the sinks keep rho*c*d*(T - t) exactly.
// - Recession: the mass that the volume quadrature loses between the start and
//   the end thickness carries the surface enthalpy at the end of the step; so
//   the balance does not depend on the temperature H is counted from.
// - The end layer (tprime) keeps heat over the end face, and its top, tprime
//   wide at the radius of the surface, takes the surface exchange.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "format/units.h"
#include "tarvex/run/driver.h"
#include "tarvex/state/results.h"
#include "tarvex/state/run.h"
#include "tests/support/process.h"

namespace ts = testsupport;

namespace {

using tarvex::nodes;

// A one-variable table as ftlup evaluates it with a mode other than 0 and +-2:
// linear in the interval that holds x, the first and last intervals continued;
// a table of one entry, or mode 0, is its first ordinate.
class Table {
 public:
  Table() = default;
  Table(const double* x, const double* y, int n, int mode) : mode_(mode) {
    constant_ = n <= 1 || mode == 0;
    for (int i = 0; i < std::max(n, 1); ++i) {
      x_.push_back(x[i]);
      y_.push_back(y[i]);
    }
    if (!constant_ && x_[1] < x_[0]) {
      std::reverse(x_.begin(), x_.end());
      std::reverse(y_.begin(), y_.end());
    }
  }
  bool linear() const { return constant_ || (mode_ != 2 && mode_ != -2); }
  double operator()(double t) const { return constant_ ? y_[0] : line(interval(t), t); }
  // The integral of the table from its first abscissa to t.
  double integral(double t) const {
    if (constant_) return y_[0] * (t - x_[0]);
    const int i = interval(t);
    double h = 0;
    for (int j = 0; j < i; ++j) h += (x_[j + 1] - x_[j]) * (y_[j] + y_[j + 1]) / 2;
    return h + (t - x_[i]) * (y_[i] + line(i, t)) / 2;
  }

 private:
  int interval(double t) const {
    int i = 0;
    while (i + 2 < static_cast<int>(x_.size()) && t > x_[i + 1]) ++i;
    return i;
  }
  double line(int i, double t) const {
    return (y_[i] * (x_[i + 1] - t) - y_[i + 1] * (x_[i] - t)) / (x_[i + 1] - x_[i]);
  }
  std::vector<double> x_, y_;
  bool constant_ = true;
  int mode_ = 1;
};

double cube(double t) { return (t * t) * t; }

// The budget of one case over its steps, and the truncation estimates of the
// same steps. Every estimate is a sum of absolute values over the steps.
struct CaseBalance {
  int steps = 0;
  double stored = 0;      // change of rho * integral of H(T)
  double heated = 0;      // qs over the heated face and the end layer's top
  double reradiated = 0;  // sigma*epsone*t^3*T over the same
  double back = 0;        // back face: radiation to the sink, the skin's heat
  double end = 0;         // end face: radiation to the sink, the end layer's heat
  double ablated = 0;     // enthalpy of the mass lost by recession

  // A row step takes the surface exchange of the column step before it: the
  // heating (but at the stagnation station) and the reradiation, the latter
  // linearised about the start of that step. Its size is the step times the
  // change of those fluxes from one step to the next.
  double lag = 0;
  // The scheme stores rho*cp(T)*(T - t); the enthalpy is rho times the mean of
  // cp over the step, which for a linear cp is (cp(t) + cp(T))/2: the difference
  // is rho*(cp(T) - cp(t))*(T - t)/2.
  double storage = 0;
  // Properties and heating are those of the last iterate tt, which differs from
  // the converged field by up to errort: rho*|cp(tt) - cp(T)|*|T - t| in the
  // storage, qc*|hw(T) - hw(tt)|/he and qr*|alpha(T) - alpha(tt)| in the heating.
  double iteration = 0;
  // The grid moves at the mean of the rates at the two ends of the step, its
  // moving-grid term carries the rate that the step's column coefficients were
  // built with (the start of the step; for a row step, the start of the column
  // step before it): |rho*d(delta) - dt*rate| * |H(surface) - mean H|. And the
  // moving-grid term carries dt*rate times the column mean of H through the
  // layer in its own difference form, which departs from the column mean of the
  // quadrature by the amount that the trapezoid mean departs from it.
  double recession = 0;
  // Thickness slope: the surface condition of a station with slope aa carries
  // the flux factor 1 + (aa/h1)^2*ckxi/cketa (its mixed term) on the projected
  // face; at the last station the end face of the surface node gives up
  // aa*(3/8)*dx of its height.
  double slope = 0;
  // The stagnation station's equations are written per unit volume with the
  // curvature of the surface as a separate term, 2/(h1*r) times the conducted
  // flux (both curvatures of a body of revolution). Written so it is not
  // conservative: where the heat has not spread below the surface row (a thin
  // heated skin) the row still takes 2/(h1*r) times the surface flux over its
  // 3/8 of a row spacing, and on a plane body only half of it belongs to the
  // divergence. Its whole size bounds what it adds.
  double stagnation = 0;
  // Three rows: the line solver's last elimination leaves out the corner
  // coefficient of the first equation, so each column's surface equation is
  // solved with v(n)*(T(1,n) + eps*T(3,n)) in place of v(n)*T(1,n),
  // eps = z(n)/b(1); b(1) is bs1(1,n) less storage, sink and radiation terms of
  // the same sign, so |eps| <= |z(n)|/(|bs1(1,n)| + storage/dt).
  double solver = 0;
  // The end layer's top: the surface node of the last station widens its flux by
  // 2*tprime/(h1*dx) and the one-sided end formula weights that node with 3/8 of
  // a station spacing, so at zero slope the layer's top takes 3/4 of tprime (a
  // wall of constant thickness closes within 1e-3 with 3/4 at every station
  // spacing from xo/3 to xo/18); the slope terms of the last station widen it
  // again. A quarter of the strip's exchange.
  double end_layer = 0;
  double gross = 0;  // every budget term of every step in absolute value: rounding

  double residual() const { return stored - (heated - reradiated - back - end - ablated); }
  double tolerance() const {
    return lag + storage + iteration + recession + slope + stagnation + solver + end_layer + 1e-12 * gross;
  }
};

class EnergyBalance final : public tarvex::Observer {
 public:
  std::vector<CaseBalance> cases;
  std::string unsupported;    // why a case cannot be balanced here
  double largest_change = 0;  // of any node in any step: 0 in an equilibrium

  void case_started(const tarvex::Run& run) override {
    const tarvex::inputscommon& in = run.in;
    cases.emplace_back();
    cp_ = Table(in.ttabcp.data(), in.cptab.data(), in.ncp, in.mcp);
    hw_ = Table(in.ttabhw.data(), in.hwtab.data(), in.nhw, in.mhw);
    alpha_ = Table(in.talpha.data(), in.alphat.data(), in.nalpha, in.malpha);
    if (!cp_.linear() || !hw_.linear() || !alpha_.linear()) unsupported = "a three-point table (mode 2)";
    if (in.l < 4) unsupported = "three stations (the row systems then have the solver's three-row fault)";
    previous_time_ = in.tauo;
    start_rate_ = run.pk.mdot;
    column_rate_ = run.pk.mdot;
    have_previous_ = false;
  }

  void step_ended(const tarvex::Run& run) override { add_step(run, cases.back()); }

 private:
  // The x weight of station n (in station spacings) times its radius at depth y.
  double xweight(const tarvex::Run& run, int n, double y) const {
    const tarvex::inputscommon& in = run.in;
    auto h3 = [&](int k) { return in.rs(k) + y * run.pk.cost(k); };
    if (n == 1) return in.cordsy == 0 ? 3.0 / 40 * h3(2) : h3(1) / 3;
    return xcoefficient(run, n) * h3(n);
  }
  // The x weight alone (past the first station the equations carry h3 in their
  // coefficients).
  static double xcoefficient(const tarvex::Run& run, int n) {
    const int l = run.in.l;
    const bool axis = run.in.cordsy == 0;
    if (n == l) return 3.0 / 8;
    if (n == 2) return l == 3 ? (axis ? 47.0 / 40 : 31.0 / 24) : (axis ? 21.0 / 20 : 7.0 / 6);
    if (n == l - 1) return 9.0 / 8;
    return 1.0;
  }
  // The eta weight of row m, in row spacings.
  static double etaweight(int s, int m) {
    if (s == 3) return m == 2 ? 5.0 / 4 : 3.0 / 8;
    if (m == 1 || m == s) return 3.0 / 8;
    if (m == 2 || m == s - 1) return 9.0 / 8;
    return 1.0;
  }
  // h1*h3*dx times the x weight of station n at depth y.
  double area(const tarvex::Run& run, int n, double y) const {
    return run.in.xo / (run.in.l - 1) * xweight(run, n, y) * (1 + y / run.in.r(n));
  }
  // The volume of node (m, n) in the quadrature, at thickness d.
  double volume(const tarvex::Run& run, int m, int n, double d) const {
    return area(run, n, run.pk.eta(m) * d) * run.pk.deleta * etaweight(run.in.s, m) * d;
  }
  double enthalpy(double t) const { return cp_.integral(t); }

  void add_step(const tarvex::Run& run, CaseBalance& c) {
    const tarvex::inputscommon& in = run.in;
    const tarvex::pickcommon& pk = run.pk;
    const int s = in.s, l = in.l;
    const nodes& ta = in.t;    // the field at the start of the step (replaced after the event)
    const nodes& tb = pk.ttf;  // at its end
    const double dt = tarvex::step_time(run) - previous_time_;
    const double ro = in.ro, dx = in.xo / (l - 1);
    const bool rowstep = pk.irocol == 2;
    auto lin = [](double a, double b) { return cube(a) * b; };
    auto net = [&](int n) { return pk.qs(n) - pk.sig * lin(ta(s, n), tb(s, n)); };

    double stored = 0, storage = 0, iteration = 0;
    for (int n = 1; n <= l; ++n)
      for (int m = 1; m <= s; ++m) {
        const double va = volume(run, m, n, in.deltao(n)), vb = volume(run, m, n, pk.delta(n));
        const double change = tb(m, n) - ta(m, n);
        stored += ro * (vb * enthalpy(tb(m, n)) - va * enthalpy(ta(m, n)));
        storage += ro * va * (cp_(tb(m, n)) - cp_(ta(m, n))) * change / 2;
        iteration += ro * va * std::fabs(cp_(pk.tt(m, n)) - cp_(tb(m, n))) * std::fabs(change);
        largest_change = std::max(largest_change, std::fabs(change));
      }
    c.storage += std::fabs(storage);

    double heated = 0, reradiated = 0, back = 0, ablated = 0;
    for (int n = 1; n <= l; ++n) {
      const double as = area(run, n, in.deltao(n));
      heated += dt * as * pk.qs(n);
      reradiated += dt * as * pk.sig * lin(ta(s, n), tb(s, n));
      back += area(run, n, 0.0) * (dt * pk.sigdp * (lin(ta(1, n), tb(1, n)) - pk.tb) +
                                   in.tdprime * in.rodp * in.cpdp * (tb(1, n) - ta(1, n)));
      double lost = 0, mean = 0, trapezoid = 0;
      for (int m = 1; m <= s; ++m) {
        lost += ro * (volume(run, m, n, in.deltao(n)) - volume(run, m, n, pk.delta(n)));
        mean += etaweight(s, m) * enthalpy(tb(m, n)) / (s - 1);
        trapezoid += (m == 1 || m == s ? 0.5 : 1.0) * enthalpy(tb(m, n)) / (s - 1);
      }
      const double hs = enthalpy(tb(s, n));
      ablated += lost * hs;

      const double rate = rowstep ? column_rate_(n) : start_rate_(n);
      c.recession += as * (std::fabs(ro * (in.deltao(n) - pk.delta(n)) - dt * rate) * std::fabs(hs - mean) +
                           dt * std::fabs(rate) * std::fabs(mean - trapezoid));
      iteration += dt * as *
                   (std::fabs(pk.qc(n)) * std::fabs(hw_(tb(s, n)) - hw_(pk.tt(s, n))) / std::fabs(pk.he) +
                    std::fabs(pk.qr(n)) * std::fabs(alpha_(tb(s, n)) - alpha_(pk.tt(s, n))));
      if (rowstep && have_previous_) {
        if (n > 1) c.lag += dt * as * std::fabs(pk.qs(n) - previous_qs_(n));
        c.lag += dt * as * pk.sig * std::fabs(lin(previous_start_(s, n), ta(s, n)) - lin(ta(s, n), tb(s, n)));
      }
      if (n > 1) {
        const double a = pk.aa(n) / (1 + in.deltao(n) / in.r(n));
        c.slope += dt * as * std::fabs(net(n)) * (a * a) * pk.ckxi(s, n) / pk.cketa(s, n);
      }
    }

    const double strip = in.tprime * (in.rs(l) + in.deltao(l) * pk.cost(l));
    heated += dt * strip * pk.qs(l);
    reradiated += dt * strip * pk.sig * lin(ta(s, l), tb(s, l));
    c.end_layer += dt * strip * std::fabs(net(l)) / 4;

    double end = 0;
    for (int m = 1; m <= s; ++m) {
      const double h3 = in.rs(l) + pk.eta(m) * in.deltao(l) * pk.cost(l);
      const double flux =
          dt * pk.sigp * (lin(ta(m, l), tb(m, l)) - pk.tb) + in.tprime * in.rop * in.cpp * (tb(m, l) - ta(m, l));
      end += pk.deleta * etaweight(s, m) * in.deltao(l) * h3 * flux;
      if (m == s) c.slope += std::fabs(flux) * 3.0 / 8 * dx * std::fabs(pk.aa(l)) * h3;
    }

    {
      const double d1 = in.deltao(1), ll = d1 * pk.deleta, r1 = in.r(1);
      double q = 0;
      for (int m = 2; m < s; ++m)
        q += volume(run, m, 1, d1) * 2 / ((1 + pk.eta(m) * d1 / r1) * r1) * pk.cketa(m, 1) *
             (tb(m + 1, 1) - tb(m - 1, 1)) / (2 * ll);
      q += area(run, 1, d1) * 3.0 / 8 * ll * 2 / ((1 + d1 / r1) * r1) * net(1);
      q -= area(run, 1, 0.0) * 3.0 / 8 * ll * 2 / r1 *
           (pk.sigdp * (lin(ta(1, 1), tb(1, 1)) - pk.tb) + in.tdprime * in.rodp * in.cpdp * (tb(1, 1) - ta(1, 1)) / dt);
      c.stagnation += dt * std::fabs(q);
    }

    if (s == 3 && !rowstep) {
      for (int n = 1; n <= l; ++n) {
        const double ll = in.deltao(n) * pk.deleta;
        const double weight = n == 1 ? area(run, 1, in.deltao(1)) : dx * xcoefficient(run, n);
        const double store = (n == 1 ? 1 : pk.h1(1, n) * pk.h3(1, n)) * ro * pk.cp(1, n) / dt;
        c.solver +=
            dt * 3.0 / 8 * ll * weight * std::fabs(pk.v(n) * pk.z(n) / (std::fabs(pk.bs1(1, n)) + store) * tb(s, n));
      }
    }

    c.stored += stored;
    c.heated += heated;
    c.reradiated += reradiated;
    c.back += back;
    c.end += end;
    c.ablated += ablated;
    c.iteration += iteration;
    c.gross += std::fabs(stored) + std::fabs(heated) + std::fabs(reradiated) + std::fabs(back) + std::fabs(end) +
               std::fabs(ablated);
    ++c.steps;

    previous_time_ = tarvex::step_time(run);
    previous_start_ = ta;
    previous_qs_ = pk.qs;
    column_rate_ = start_rate_;
    start_rate_ = pk.mdot;
    have_previous_ = true;
  }

  Table cp_, hw_, alpha_;
  double previous_time_ = 0;
  nodes previous_start_;          // the field at the start of the previous step
  tarvex::rvec<20> previous_qs_;  // the heating of the previous step
  tarvex::rvec<22> start_rate_;   // the mass-loss rate at the start of this step
  tarvex::rvec<22> column_rate_;  // and at the start of the previous one
  bool have_previous_ = false;
};

struct Balanced {
  std::vector<CaseBalance> cases;
  std::string unsupported;
  double largest_change = 0;
};

Balanced balance(const std::string& input) {
  EnergyBalance b;
  format::Units units("tarvex");
  units.set_discard();
  tarvex::Observers observers;
  observers.add(b);
  tarvex::run_program(units, observers, input);
  return {b.cases, b.unsupported, b.largest_change};
}

// The figures of a case, relative to its heat input (written for the record).
void print(const std::string& name, int k, const CaseBalance& c) {
  const double q = std::fabs(c.heated);
  std::printf(
      "%s case %d: %d steps, heat in %.4e; reradiated %.3f, back %.3f, end %.3f, ablated %.3f, "
      "stored %.3f; residual %+.2e, tolerance %.2e (lag %.1e, storage %.1e, iteration %.1e, "
      "recession %.1e, slope %.1e, stagnation %.1e, solver %.1e, end layer %.1e)\n",
      name.c_str(), k, c.steps, c.heated, c.reradiated / q, c.back / q, c.end / q, c.ablated / q, c.stored / q,
      c.residual() / q, c.tolerance() / q, c.lag / q, c.storage / q, c.iteration / q, c.recession / q, c.slope / q,
      c.stagnation / q, c.solver / q, c.end_layer / q);
}

const std::string source_dir = std::string(TEST_DATA_DIR) + "/../..";

struct Fixture {
  const char* name;
  const char* input;  // under the source tree
  int cases;
};

void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }

class WholeRunBalance : public ::testing::TestWithParam<Fixture> {};

// Every whole-run fixture with at least one completed step, up to the step
// before a halt, and every tarvex example.
TEST_P(WholeRunBalance, ClosesWithinTheTruncationOfTheScheme) {
  const Fixture& f = GetParam();
  const Balanced b = balance(source_dir + "/" + f.input);
  ASSERT_TRUE(b.unsupported.empty()) << b.unsupported;
  ASSERT_EQ(static_cast<int>(b.cases.size()), f.cases);
  int k = 0;
  for (const CaseBalance& c : b.cases) {
    print(f.name, ++k, c);
    ASSERT_GT(c.steps, 0) << "case " << k;
    EXPECT_LE(std::fabs(c.residual()), c.tolerance()) << "case " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, WholeRunBalance,
    ::testing::Values(Fixture{"steps", "tests/data/tarvex-cases/steps/tarvex.in", 1},
                      Fixture{"negative", "tests/data/tarvex-cases/negative/tarvex.in", 1},
                      Fixture{"deltmin", "tests/data/tarvex-cases/deltmin/tarvex.in", 1},
                      Fixture{"rowlimit", "tests/data/tarvex-cases/rowlimit/tarvex.in", 1},
                      Fixture{"rowstep", "tests/data/tarvex-cases/rowstep/tarvex.in", 1},
                      Fixture{"restart", "tests/data/tarvex-cases/restart/tarvex.in", 1},
                      Fixture{"plot", "tests/data/tarvex-cases/plot/tarvex.in", 1},
                      Fixture{"twocases", "tests/data/tarvex-cases/twocases/tarvex.in", 2},
                      Fixture{"taper", "tests/data/tarvex-cases/taper/tarvex.in", 1},
                      Fixture{"taper_noradiation", "tests/data/tarvex-cases/taper-noradiation/tarvex.in", 1},
                      Fixture{"sized", "tests/data/tarvex-cases/sized/tarvex.in", 1},
                      Fixture{"sized_noradiation", "tests/data/tarvex-cases/sized-noradiation/tarvex.in", 1},
                      Fixture{"example_blunt", "examples/tarvex-blunt/blunt.in", 1},
                      Fixture{"example_oxidation", "examples/tarvex-oxidation/leadingedge.in", 1},
                      Fixture{"example_plot", "examples/tarvex-plot/spherecone.in", 1},
                      Fixture{"example_sizing", "examples/tarvex-sizing/panel.in", 1},
                      Fixture{"example_twocases", "examples/tarvex-twocases/arcjet.in", 2}),
    [](const ::testing::TestParamInfo<Fixture>& info) { return std::string(info.param.name); });

// The fixtures that halt within their first step leave no completed step to
// balance: minstep (no iteration converges), diverging and jump.
TEST(EnergyBalance, HaltsInTheFirstStepLeaveNoStepToBalance) {
  for (const char* name : {"minstep", "diverging", "jump"}) {
    const Balanced b = balance(std::string(TEST_DATA_DIR) + "/tarvex-cases/" + name + "/tarvex.in");
    ASSERT_EQ(b.cases.size(), 1u) << name;
    EXPECT_EQ(b.cases[0].steps, 0) << name;
  }
}

// ------------------------------------------------------------ cases written here

// The curved body of the taper fixture (radius of curvature, surface angle,
// distance from the axis and heating given at x = 0, 0.01, 0.02, 0.03) through
// l stations, by the cubic through those four.
double taper_geometry(const double (&at)[4], double x) {
  const double xs[4] = {0.0, 0.01, 0.02, 0.03};
  double v = 0;
  for (int i = 0; i < 4; ++i) {
    double p = at[i];
    for (int j = 0; j < 4; ++j)
      if (j != i) p *= (x - xs[j]) / (xs[i] - xs[j]);
    v += p;
  }
  return v;
}

std::string stations(int l, const double (&at)[4]) {
  std::string s;
  char b[32];
  for (int n = 0; n < l; ++n) {
    std::snprintf(b, sizeof b, "%s%.8g", n == 0 ? "" : ", ", taper_geometry(at, 0.03 * n / (l - 1)));
    s += b;
  }
  return s;
}

const double taper_r[4] = {0.05, 0.055, 0.065, 0.08};
const double taper_theta[4] = {90.0, 79.1, 69.4, 61.5};
const double taper_rs[4] = {0.0, 0.00991, 0.0195, 0.02857};
const double taper_zs[4] = {0.0, 0.00095, 0.00365, 0.0078};
const double taper_qrat[4] = {1.0, 0.85, 0.65, 0.5};
const double taper_prat[4] = {1.0, 0.9, 0.7, 0.5};

std::string curved_body(int l, int s) {
  return " l = " + std::to_string(l) + ", s = " + std::to_string(s) + ", xo = 0.03\n cordsy = 0, iadjust = 0\n" +
         " r = " + stations(l, taper_r) + "\n theta = " + stations(l, taper_theta) +
         "\n rs = " + stations(l, taper_rs) + "\n zs = " + stations(l, taper_zs) +
         "\n qrat = " + stations(l, taper_qrat) + "\n prat = " + stations(l, taper_prat) + "\n";
}

// A wall of 11.5 mm on the curved body, heated at 1.5 MW/m2, reradiating, with a
// back-face skin and a radiating end face, on l stations and s rows with a
// fixed step dt.
std::string refined_case(int l, int s, double dt) {
  char step[96];
  std::snprintf(step, sizeof step, " deltau = %g, dtmax = %g, endtau = 5.9\n", dt, dt);
  return "Curved wall of constant thickness\n&D2430\n" + curved_body(l, s) +
         " deltao = 20*0.0115\n t = 200*300.0\n ro = 1400.0\n"
         " ncp = 2, ttabcp = 300.0, 2000.0, cptab = 1000.0, 1600.0\n"
         " nckxi = 2, ttckxi = 300.0, 2000.0, ckxitab = 0.6, 1.2\n"
         " ncketa = 2, ttcketa = 300.0, 2000.0, cketatb = 0.5, 1.0\n"
         " epsone = 0.85, nalpha = 1, alphat = 0.85\n"
         " tdprime = 0.001, rodp = 2700.0, cpdp = 900.0, epsonpp = 0.8\n"
         " epsonep = 0.8, ntb = 1, tbtab = 300.0\n"
         " npstag = 1, pstagtb = 1.0e5, nhe = 1, hetab = 1.0e7\n"
         " nhw = 2, ttabhw = 300.0, 3000.0, hwtab = 3.0e5, 3.6e6\n"
         " nqc = 1, qctab = 1.5e6\n" +
         std::string(step) + " errort = 1.0e-4, maxitt = 20, prfreq = 100.0\n/\n";
}

// The estimates are leading error terms: refined in the grid and the step
// together, the residual and the tolerance fall with them (first order, as the
// step's terms lead), and the residual stays below the tolerance.
TEST(EnergyBalance, ResidualAndToleranceFallWithTheGridAndTheStep) {
  struct Level {
    int l, s;
    double dt;
  };
  const Level levels[] = {{4, 4, 0.2}, {7, 7, 0.1}, {13, 10, 0.05}, {19, 10, 0.025}};
  double residual[4], tolerance[4];
  for (int i = 0; i < 4; ++i) {
    ts::TempDir dir;
    const std::string path = (dir / "refined.in").string();
    ts::write_file(path, refined_case(levels[i].l, levels[i].s, levels[i].dt));
    const Balanced b = balance(path);
    ASSERT_TRUE(b.unsupported.empty()) << b.unsupported;
    ASSERT_EQ(b.cases.size(), 1u);
    const CaseBalance& c = b.cases[0];
    print("refined l=" + std::to_string(levels[i].l) + " s=" + std::to_string(levels[i].s), 1, c);
    residual[i] = std::fabs(c.residual()) / c.heated;
    tolerance[i] = c.tolerance() / c.heated;
    EXPECT_LE(residual[i], tolerance[i]) << "level " << i;
    if (i > 0) {
      EXPECT_LT(residual[i], 0.75 * residual[i - 1]) << "level " << i;
      EXPECT_LT(tolerance[i], 0.75 * tolerance[i - 1]) << "level " << i;
    }
  }
  // Eight times finer in the step, the residual four times smaller at least.
  EXPECT_LT(residual[3], residual[0] / 4);
}

// The tapered wall of the taper fixture at 1000 K, black, its surface absorbing
// radiation of sigma*1000^4 and the convective heating zero (hw = he), the back
// and end faces radiating to 1000 K behind their skins: nothing in the body can
// change. Every truncation estimate vanishes with the changes of the field, so
// the balance must close to rounding; a scheme that makes or loses heat in any
// term that is not a difference of temperatures breaks it (the exchange of
// reradiation between stations through the slope terms, for one: flipping its
// sign leaves a residual of 1e-2 of the heat input).
TEST(EnergyBalance, WallInRadiativeEquilibriumStaysInBalance) {
  char sink[160];
  std::snprintf(sink, sizeof sink, " nqr = 1, qrtab = %.17g\n", 5.669999936230852e-08 * 1e12);
  const std::string input = "Equilibrium: a tapered black wall at 1000 K\n&D2430\n" + curved_body(4, 5) +
                            " deltao = 0.010, 0.011, 0.012, 0.013\n qrrat = 4*1.0\n t = 200*1000.0\n"
                            " ro = 1400.0\n"
                            " ncp = 2, ttabcp = 300.0, 2000.0, cptab = 1000.0, 1600.0\n"
                            " nckxi = 2, ttckxi = 300.0, 2000.0, ckxitab = 0.6, 1.2\n"
                            " ncketa = 2, ttcketa = 300.0, 2000.0, cketatb = 0.5, 1.0\n"
                            " epsone = 1.0, nalpha = 1, alphat = 1.0\n" +
                            std::string(sink) +
                            " tdprime = 0.001, rodp = 2700.0, cpdp = 900.0, epsonpp = 0.8\n"
                            " tprime = 0.002, rop = 2700.0, cpp = 900.0, epsonep = 0.8\n"
                            " ntb = 1, tbtab = 1000.0\n"
                            " npstag = 1, pstagtb = 1.0e5, nhe = 1, hetab = 1.0e7, nhw = 1, hwtab = 1.0e7\n"
                            " nqc = 1, qctab = 1.5e6\n"
                            " deltau = 0.2, dtmax = 0.4, endtau = 5.9, errort = 1.0e-3, maxitt = 10, prfreq = 1.0\n/\n";
  ts::TempDir dir;
  const std::string path = (dir / "equilibrium.in").string();
  ts::write_file(path, input);
  const Balanced b = balance(path);
  ASSERT_TRUE(b.unsupported.empty()) << b.unsupported;
  ASSERT_EQ(b.cases.size(), 1u);
  const CaseBalance& c = b.cases[0];
  print("equilibrium", 1, c);
  EXPECT_GT(c.steps, 10);
  EXPECT_GT(c.heated, 0);
  EXPECT_LE(std::fabs(c.residual()), c.tolerance());
  EXPECT_LE(c.tolerance(), 1e-10 * c.heated);
  EXPECT_LE(b.largest_change, 1e-9);
}

}  // namespace
