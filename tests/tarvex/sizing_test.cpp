// Sizing of the heat shield (--size-for): the two searches on functions of our
// own, the watcher of a sized run, and whole sizings on small cases: a slab
// under a constant flux against the exact solution of Carslaw and Jaeger, the
// monotone answers to the limit and the heating, a burn-through, and every
// refusal and stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "format/format.h"
#include "format/text.h"
#include "tarvex/run/d2430.h"
#include "tarvex/run/driver.h"
#include "tarvex/sizing/band.h"
#include "tarvex/sizing/figures.h"
#include "tarvex/sizing/search.h"
#include "tarvex/sizing/sizing.h"
#include "tarvex/sizing/stations.h"
#include "tarvex/state/run.h"
#include "tests/support/process.h"

namespace {

namespace ts = testsupport;
namespace fs = std::filesystem;
namespace sz = tarvex::sizing;

const double pi = 3.14159265358979323846;

// ---------------------------------------------------------------- the uniform search

// The search driven by f(u) (nullopt-like: a burn-through when burns(u)); the
// state it ends in and the runs it took.
struct Driven {
  sz::Search::State state;
  int runs;
  double u;
};

// The band [-half, half] has its middle at 0: the back face is f itself.
sz::Band around_zero(double half) { return sz::Band{half, 2 * half}; }

Driven drive(const std::function<double(double)>& f, const std::function<bool(double)>& burns, double half,
             int most = 60) {
  sz::Search s(0.0, around_zero(half));
  for (int k = 1; k <= most; ++k) {
    if (burns(s.u()))
      s.burnt_through();
    else
      s.measured(f(s.u()));
    if (s.state() != sz::Search::State::searching) return {s.state(), k, s.u()};
  }
  return {sz::Search::State::searching, most, s.u()};
}

bool never(double) { return false; }

TEST(UniformSearch, FindsTheBandOfASmoothBackFace) {
  // A back face that falls with the thickness like a slab's: Tb - middle at
  // factor exp(u), with the band's middle at exp(u) = 1.7 (u = 0.5306).
  const auto f = [](double u) { return 800 * std::exp(-1.6 * (u - std::log(1.7))) - 800; };
  for (double half : {0.05, 0.5, 5.0}) {
    const Driven d = drive(f, never, half);
    EXPECT_EQ(d.state, sz::Search::State::inband) << half;
    EXPECT_LE(std::fabs(f(d.u)), half);
    EXPECT_LE(d.runs, 8) << half;
  }
  // The same from the other side: a profile too thick to start with.
  const auto thick = [](double u) { return 600 * std::exp(-1.3 * (u + 2.0)) - 600; };
  const Driven d = drive(thick, never, 0.05);
  EXPECT_EQ(d.state, sz::Search::State::inband);
  EXPECT_LE(d.runs, 9);
}

TEST(UniformSearch, BurnThroughCountsAsTooThin) {
  // Below exp(u) = 1.25 the layer burns through; above it the back face is
  // hotter than the band up to the middle at exp(u) = 1.4.
  const auto f = [](double u) { return 40 * (std::log(1.4) - u) / 0.1; };
  const auto burns = [](double u) { return u < std::log(1.25); };
  const Driven d = drive(f, burns, 0.05);
  EXPECT_EQ(d.state, sz::Search::State::inband);
  EXPECT_LE(std::fabs(f(d.u)), 0.05);
  EXPECT_LE(d.runs, 12);
}

TEST(UniformSearch, EndsWhereNoFactorCanMeetTheBand) {
  struct EndCase {
    const char* what;
    std::function<double(double)> f;
    std::function<bool(double)> burns;
    sz::Search::State state;
  };
  const EndCase cases[] = {
      {"cold at any factor", [](double u) { return -50 - u; }, never, sz::Search::State::toocold},
      {"hot at any factor", [](double u) { return 50 - u; }, never, sz::Search::State::toohot},
      {"a jump across the band", [](double u) { return u < 0.3 ? 2.0 : -2.0; }, never, sz::Search::State::narrowed},
      {"burns through, then cold", [](double) { return -20.0; }, [](double u) { return u < 0.3; },
       sz::Search::State::narrowed},
  };
  for (const EndCase& c : cases) {
    const Driven d = drive(c.f, c.burns, 0.05);
    EXPECT_EQ(d.state, c.state) << c.what;
    EXPECT_LT(d.runs, 60) << c.what;
  }
  // The bounds of the factor: 1e-4 and 1e4.
  EXPECT_NEAR(std::exp(drive(cases[0].f, never, 0.05).u), sz::smallest_factor, 1e-12);
  EXPECT_NEAR(std::exp(drive(cases[1].f, never, 0.05).u), sz::largest_factor, 1e-6);
}

// ---------------------------------------------------------------- the per-station search

// The search driven by f(u) on l stations; burnt(u, flags) true when the run
// burns through (flags: which stations).
struct DrivenStations {
  sz::Stations::State state;
  int runs;
  int culprit;
  std::vector<double> u;
};

using Field = std::function<void(const double* u, double* f)>;
using Burns = std::function<bool(const double* u, bool* flags)>;

bool noburn(const double*, bool*) { return false; }

// The search starts at start with the slopes slope (as the factor leaves it),
// then follows f; burns(u, flags) true when the run at u burns through.
DrivenStations drive(int l, const double* start, const double* slope, const Field& f, const Burns& burns, double half,
                     int most = 60) {
  const double given[tarvex::maxstations] = {};
  sz::Stations s(l, given, around_zero(half));
  double first[tarvex::maxstations];
  f(start, first);
  s.start(start, first, slope);
  for (int k = 2; k <= most && s.state() == sz::Stations::State::searching; ++k) {
    bool flags[tarvex::maxstations] = {};
    if (burns(s.u(), flags)) {
      s.burnt_through(flags);
    } else {
      double v[tarvex::maxstations];
      f(s.u(), v);
      s.measured(v);
    }
    if (s.state() != sz::Stations::State::searching)
      return {s.state(), k, s.culprit(), std::vector<double>(s.u(), s.u() + l)};
  }
  return {s.state(), s.state() == sz::Stations::State::searching ? most : 1, s.culprit(),
          std::vector<double>(s.u(), s.u() + l)};
}

// A linear model f = J (u - root) + the curvature of a slab on each station.
Field model(const std::vector<std::vector<double>>& jac, const std::vector<double>& root) {
  return [jac, root](const double* u, double* f) {
    const std::size_t l = root.size();
    for (std::size_t n = 0; n < l; ++n) {
      f[n] = 0;
      for (std::size_t m = 0; m < l; ++m) f[n] += jac[n][m] * (u[m] - root[m]);
      f[n] += 30 * (u[n] - root[n]) * (u[n] - root[n]);
    }
  };
}

TEST(StationSearch, StationsThatAnswerTheirNeighboursConverge) {
  struct CoupledCase {
    const char* what;
    std::vector<std::vector<double>> jac;  // df(N)/du(M)
    int most;                              // runs allowed
  };
  const CoupledCase cases[] = {
      {"conduction along the surface: each station mostly its own",
       {{-300, -40, 0, 0}, {-40, -280, -40, 0}, {0, -40, -260, -40}, {0, 0, -40, -240}},
       8},
      // What the nose of examples/tarvex-blunt shows (finite differences of its
      // runs): the nose radius is rebuilt from the shape, so a thicker first
      // station warms every back face, its own too, and the second station
      // cools them all.
      {"a thicker station that warms its own back face",
       {{31, -251, -83, -56, -13, -3},
        {30, -171, -133, -71, -22, -7},
        {-2, 73, -254, -117, -51, -19},
        {-2, 121, -70, -260, -108, -49},
        {-1, 141, -32, -91, -297, -86},
        {0, 147, -18, -43, -308, -138}},
       20},
  };
  for (const CoupledCase& c : cases) {
    const int l = static_cast<int>(c.jac.size());
    std::vector<double> root(static_cast<std::size_t>(l)), start(static_cast<std::size_t>(l), std::log(0.02));
    for (int n = 0; n < l; ++n) root[static_cast<std::size_t>(n)] = std::log(0.02) + 0.1 + 0.03 * n;
    // The factor leaves each station with the slope of a move of all of them.
    std::vector<double> slope(static_cast<std::size_t>(l), 0.0);
    for (int n = 0; n < l; ++n)
      for (int m = 0; m < l; ++m)
        slope[static_cast<std::size_t>(n)] += c.jac[static_cast<std::size_t>(n)][static_cast<std::size_t>(m)];
    const DrivenStations d = drive(l, start.data(), slope.data(), model(c.jac, root), noburn, 0.05);
    EXPECT_EQ(d.state, sz::Stations::State::inband) << c.what;
    EXPECT_LE(d.runs, c.most) << c.what;
    double f[tarvex::maxstations];
    model(c.jac, root)(d.u.data(), f);
    for (int n = 0; n < l; ++n) EXPECT_LE(std::fabs(f[n]), 0.05) << c.what;
  }
}

TEST(StationSearch, BurnThroughOfOneStation) {
  // Station 2 burns through below 0.012 and meets its band just above, at
  // 0.0125; the slopes it starts with are half the true ones, so that its first
  // steps go too far.
  const std::vector<double> root{std::log(0.02), std::log(0.0125), std::log(0.018)};
  const Field f = model({{-300, -30, 0}, {-30, -300, -30}, {0, -30, -300}}, root);
  const Burns burns = [](const double* u, bool* flags) {
    flags[1] = u[1] < std::log(0.012);
    return flags[1];
  };
  const double start[3] = {std::log(0.02), std::log(0.02), std::log(0.02)};
  const double slope[3] = {-165, -180, -165};
  int burnt = 0;
  const Burns counting = [&](const double* u, bool* flags) {
    const bool b = burns(u, flags);
    burnt += b ? 1 : 0;
    return b;
  };
  const DrivenStations d = drive(3, start, slope, f, counting, 0.05);
  EXPECT_EQ(d.state, sz::Stations::State::inband);
  EXPECT_GE(burnt, 1);
  EXPECT_LE(d.runs, 14);
  EXPECT_NEAR(d.u[1], root[1], 1e-3);
}

TEST(StationSearch, EndsWhereNoProfileCanMeetTheBand) {
  const std::vector<double> root{0.0, 0.0, 0.0};
  const Field cold = [](const double* u, double* f) {
    f[0] = -300 * u[0];
    f[1] = -80 - 0.01 * u[1];  // station 2 stays below the band
    f[2] = -300 * u[2];
  };
  const Field lumped = [](const double* u, double* f) {
    // Every back face follows the mean thickness alone, 10 K apart.
    const double mean = (u[0] + u[1] + u[2]) / 3;
    for (int n = 0; n < 3; ++n) f[n] = -300 * mean + 10 * (n - 1);
  };
  const Burns burnsbelow = [](const double* u, bool* flags) {
    flags[0] = u[0] < -0.2;
    return flags[0];
  };
  const Field coldabove = [](const double* u, double* f) {
    f[0] = -20 - 300 * (u[0] + 0.2);  // below the band wherever station 1 comes through
    f[1] = -300 * u[1];
    f[2] = -300 * u[2];
  };
  struct EndCase {
    const char* what;
    Field f;
    Burns burns;
    sz::Stations::State state;
    int culprit;
  };
  const EndCase cases[] = {
      {"a station cold at any thickness", cold, noburn, sz::Stations::State::toocold, 2},
      // The mean can serve one station only: the one farthest from it ends cold
      // at its smallest thickness.
      {"stations that cannot differ", lumped, noburn, sz::Stations::State::toocold, 1},
      {"a station that burns through before its band", coldabove, burnsbelow, sz::Stations::State::burning, 1},
  };
  const double start[3] = {0.0, 0.0, 0.0};
  const double slope[3] = {-300, -300, -300};
  for (const EndCase& c : cases) {
    const DrivenStations d = drive(3, start, slope, c.f, c.burns, 0.05, 200);
    EXPECT_EQ(d.state, c.state) << c.what;
    EXPECT_EQ(d.culprit, c.culprit) << c.what;
    EXPECT_LT(d.runs, 200) << c.what;
  }
}

// ---------------------------------------------------------------- the band

// Back faces just outside the band [limit - DT, limit] (by DT/100) and just
// inside it, and on its edges, for bands narrow and wide, among them the
// tolerance of 1e20 that a test on the distance from the band's middle took for
// a band holding everything below 5e19.
struct Probe {
  const char* what;
  double tb;
  bool inside;
};

std::vector<Probe> probes(const sz::Band& b) {
  const double d = b.tolerance / 100;
  std::vector<Probe> p{{"DT/100 above the limit", b.limit + d, false},
                       {"at the limit", b.limit, true},
                       {"DT/100 below the limit", b.limit - d, true},
                       {"DT/100 above the bottom", b.low() + d, true},
                       {"at the bottom", b.low(), true},
                       {"DT/100 below the bottom", b.low() - d, false}};
  if (b.tolerance > 1e3) p.push_back({"651.7, above the limit 500", 651.7, false});
  return p;
}

const sz::Band bands[] = {{500.0, 0.1}, {500.0, 150.0}, {500.0, 1e20}, {-40.0, 0.25}, {1e308, 1e306}};

std::string named(const sz::Band& b, const Probe& p) {
  return format::cat(p.what, " of the band ", sz::figure(b.low()), " to ", sz::figure(b.limit));
}

// A single measurement: in the band it ends the search; outside it the next
// run is thicker (too hot) or thinner (too cold).
TEST(SizingBand, UniformSearchTakesExactlyTheBand) {
  for (const sz::Band& b : bands)
    for (const Probe& p : probes(b)) {
      sz::Search s(0.0, b);
      s.measured(p.tb);
      if (p.inside) {
        EXPECT_EQ(s.state(), sz::Search::State::inband) << named(b, p);
        EXPECT_EQ(s.u(), 0.0) << named(b, p);
      } else {
        EXPECT_EQ(s.state(), sz::Search::State::searching) << named(b, p);
        EXPECT_EQ(s.u() > 0, p.tb > b.limit) << named(b, p);
      }
    }
}

// Three stations, the first and the last in the middle of the band, the second
// at the probe: at the first run, at a later one, and held at its smallest
// (a probe below the middle) or its largest thickness (above it), where a back
// face outside the band ends the search.
TEST(SizingBand, StationSearchTakesExactlyTheBand) {
  const double given[3] = {0.0, 0.0, 0.0};
  const double slope[3] = {-300, -300, -300};
  for (const sz::Band& b : bands)
    for (const Probe& p : probes(b)) {
      const double tb[3] = {b.middle(), p.tb, b.middle()};
      const sz::Stations::State outside = sz::Stations::State::searching;
      {
        sz::Stations s(3, given, b);
        const double u[3] = {0.0, 0.0, 0.0};
        s.start(u, tb, slope);
        EXPECT_EQ(s.state(), p.inside ? sz::Stations::State::inband : outside) << "first run, " << named(b, p);
      }
      {
        sz::Stations s(3, given, b);
        const double u[3] = {0.0, 0.0, 0.0};
        const double hot[3] = {b.limit + b.tolerance, b.limit + b.tolerance, b.limit + b.tolerance};
        s.start(u, hot, slope);
        ASSERT_EQ(s.state(), sz::Stations::State::searching);
        s.measured(tb);
        EXPECT_EQ(s.state(), p.inside ? sz::Stations::State::inband : outside) << "later run, " << named(b, p);
      }
      {
        sz::Stations s(3, given, b);
        const bool cold = p.tb < b.middle();
        const double u[3] = {0.0, cold ? -20.0 : 20.0, 0.0};  // beyond the factors 1e-4 and 1e4
        s.start(u, tb, slope);
        const sz::Stations::State stop = cold ? sz::Stations::State::toocold : sz::Stations::State::toohot;
        EXPECT_EQ(s.state(), p.inside ? sz::Stations::State::inband : stop) << "at a bound, " << named(b, p);
        if (!p.inside) {
          EXPECT_EQ(s.culprit(), 2) << named(b, p);
        }
      }
    }
}

// ---------------------------------------------------------------- cases

// A slab 0 < y < L of constant properties, its back face y = 0 insulated, a
// constant flux into its heated face from t = 0, no mass loss and no
// radiation: a plane body (cordsy = 1, no curvature, h3 = 1 + y cos 90 deg),
// identical stations, the surface heat input qs = qc exactly (hw = 0).
struct Slab {
  int s = 10;
  double thickness = 0.02;
  double flux = 1.0e5;    // W/m2
  double k = 1.0;         // W/(m K)
  double rho = 1000.0;    // kg/m3
  double cp = 1000.0;     // J/(kg K)
  double start = 300.0;   // K
  double endtau = 100.0;  // s
  double step = 0.25;     // s: the steps land on endtau exactly
  std::string extra;      // more of the group
  std::string text() const {
    char t[1024];
    std::snprintf(t, sizeof t,
                  "Slab under a constant flux, back face insulated\n"
                  "&D2430\n"
                  " l = 3, s = %d, xo = 0.1, cordsy = 1\n"
                  " r = 3*1.0e30, rs = 3*1.0, theta = 3*90.0\n"
                  " deltao = 3*%.17g, t = 200*%.17g\n"
                  " ro = %.17g, ncp = 1, ttabcp = 300.0, cptab = %.17g\n"
                  " nckxi = 2, nxi = 0, ttckxi = 0.0, 5000.0, ckxitab = 2*%.17g\n"
                  " ncketa = 2, neta = 0, ttcketa = 0.0, 5000.0, cketatb = 2*%.17g\n"
                  " nqc = 1, qctab = %.17g, qrat = 3*1.0\n"
                  " nhe = 1, hetab = 1.0e7, nhw = 1, hwtab = 0.0\n"
                  " tauo = 0.0, deltau = %.17g, dtmax = %.17g, endtau = %.17g\n"
                  " errort = 1.0e-6, maxitt = 10, prfreq = %.17g\n",
                  s, thickness, start, rho, cp, k, k, flux, step, step, endtau, endtau);
    return t + extra + "/\n";
  }
};

// Carslaw and Jaeger, the slab 0 < y < L with y = 0 insulated and a constant
// flux F into y = L from zero: the temperature rise of the face y = 0 at time t,
//   F t / (rho c L) - F L / k [1/6 + (2 / pi^2) sum_n (-1)^n / n^2 exp(-kappa n^2 pi^2 t / L^2)].
double backface(const Slab& c, double L, double t) {
  const double kappa = c.k / (c.rho * c.cp);
  double sum = 0;
  for (int n = 1; n <= 100000; ++n) {
    const double term = (n % 2 == 1 ? -1.0 : 1.0) / (1.0 * n * n) * std::exp(-kappa * n * n * pi * pi * t / (L * L));
    sum += term;
    if (std::fabs(term) < 1e-18) break;
  }
  return c.flux * t / (c.rho * c.cp * L) - c.flux * L / c.k * (1.0 / 6.0 + 2.0 / (pi * pi) * sum);
}

// The thickness whose back face rises by rise at time t (the rise falls as L grows).
double thickness(const Slab& c, double rise, double t) {
  double lo = 1e-4, hi = 1.0;
  for (int i = 0; i < 200; ++i) {
    const double mid = std::sqrt(lo * hi);
    (backface(c, mid, t) > rise ? lo : hi) = mid;
  }
  return std::sqrt(lo * hi);
}

// A flat panel of 3 stations, heated less from one to the next, for 60 s; its
// back faces peak while the heat soaks in, before the end of the run.
std::string panel(double heating) {
  char t[1536];
  std::snprintf(t, sizeof t,
                "Panel, three stations, a heat pulse and the soak-back\n"
                "&D2430\n"
                " l = 3, s = 6, xo = 0.4, cordsy = 1.0\n"
                " r = 3*1.0e30, rs = 3*1.0, theta = 3*90.0\n"
                " qrat = 1.0, 0.75, 0.55\n"
                " deltao = 3*0.01, t = 200*300.0, ro = 1450.0\n"
                " ncp = 3, ttabcp = 300.0, 800.0, 1500.0, cptab = 1000.0, 1400.0, 1700.0\n"
                " nckxi = 3, nxi = 1, ttckxi = 300.0, 800.0, 1500.0, ckxitab = 1.2, 1.5, 1.9\n"
                " ncketa = 3, neta = 1, ttcketa = 300.0, 800.0, 1500.0, cketatb = 1.2, 1.5, 1.9\n"
                " epsone = 0.85, nalpha = 1, alphat = 0.85, epsonpp = 0.8, ntb = 1, tbtab = 300.0\n"
                " tdprime = 0.002, rodp = 2700.0, cpdp = 900.0\n"
                " nqc = 4, ttabqc = 0.0, 50.0, 60.0, 1000.0, qctab = 2*%.17g, 2*2.0e3\n"
                " nhe = 1, hetab = 5.0e6\n"
                " nhw = 3, ttabhw = 300.0, 1000.0, 2000.0, hwtab = 3.0e5, 1.05e6, 2.3e6\n"
                " tauo = 0.0, deltau = 1.0, dtmax = 1.0, endtau = 300.0\n"
                " errort = 1.0e-3, maxitt = 10, prfreq = 100.0\n"
                "/\n",
                heating);
  return t;
}

struct Input {
  ts::TempDir dir;
  std::string path;
  explicit Input(const std::string& text) : path((dir / "case.in").string()) { ts::write_file(path, text); }
};

sz::Result sizing(const std::string& text, const sz::Goal& goal, std::string* diagnostics = nullptr) {
  Input in(text);
  std::string sink;
  return sz::size(in.path, goal, {}, diagnostics != nullptr ? diagnostics : &sink);
}

sz::Goal goal(double limit, bool uniform = false, double tolerance = 0.1, int runs = 40) {
  sz::Goal g;
  g.limit = limit;
  g.tolerance = tolerance;
  g.uniform = uniform;
  g.maxruns = runs;
  return g;
}

void expectinband(const sz::Result& r, const sz::Goal& g, const char* what) {
  ASSERT_EQ(r.end, sz::Result::End::sized) << what << ": " << r.why;
  for (int n = 1; n <= r.l; ++n) {
    const sz::Station& st = r.stations[n - 1];
    if (!g.uniform || st.tb == std::max({r.stations[0].tb, r.stations[1].tb, r.stations[r.l - 1].tb})) {
      EXPECT_LE(st.tb, g.limit) << what << ", station " << n;
      EXPECT_GE(st.tb, g.limit - g.tolerance) << what << ", station " << n;
    }
  }
}

// The sized thickness of the slab against the thickness that the exact
// solution needs for the same back-face temperature at the same time, on 4, 6
// and 9 intervals through the thickness: the difference is the grid's own
// (the time step is far finer than it needs to be) and shrinks as s grows.
TEST(Sizing, SlabAgreesWithTheExactSolutionToTheGridsAccuracy) {
  double previous = 1;
  for (int s : {5, 7, 10}) {
    Slab c;
    c.s = s;
    const sz::Goal g = goal(500.0);
    const sz::Result r = sizing(c.text(), g);
    expectinband(r, g, "slab");
    ASSERT_EQ(r.l, 3);
    const sz::Station& st = r.stations[1];
    EXPECT_EQ(st.when, c.endtau);  // the back face rises to the end
    const double exact = thickness(c, st.tb - c.start, st.when);
    const double error = st.sized / exact - 1;
    std::printf("s = %2d: sized %.7g m, exact %.7g m for Tb = %.6f K at %g s: %+.3f %%, %d search runs\n", s, st.sized,
                exact, st.tb, st.when, 100 * error, r.runs);
    EXPECT_GT(error, 0);
    EXPECT_LT(error, previous);
    previous = error;
    EXPECT_LT(error, s == 5 ? 0.005 : s == 7 ? 0.004 : 0.002);
    // Identical stations get identical thicknesses, per station and uniform.
    for (int n = 1; n <= 3; ++n) EXPECT_NEAR(r.stations[n - 1].sized / st.sized, 1, 1e-6);
    const sz::Result u = sizing(c.text(), goal(500.0, true));
    expectinband(u, goal(500.0, true), "slab, uniform");
    EXPECT_NEAR(u.stations[0].sized / st.sized, 1, 1e-4);
    EXPECT_LE(r.runs, 6);
    EXPECT_LE(u.runs, 6);
  }
}

// A lower limit gives a thicker layer at every station, and a stronger heating
// likewise.
TEST(Sizing, LowerLimitOrStrongerHeatingThickensEveryStation) {
  for (bool uniform : {false, true}) {
    const sz::Result base = sizing(panel(2.5e5), goal(500.0, uniform));
    const sz::Result cooler = sizing(panel(2.5e5), goal(480.0, uniform));
    const sz::Result hotter = sizing(panel(3.0e5), goal(500.0, uniform));
    expectinband(base, goal(500.0, uniform), "panel");
    expectinband(cooler, goal(480.0, uniform), "panel, lower limit");
    expectinband(hotter, goal(500.0, uniform), "panel, stronger heating");
    for (int n = 1; n <= 3; ++n) {
      EXPECT_GT(cooler.stations[n - 1].sized, base.stations[n - 1].sized * 1.01) << n;
      EXPECT_GT(hotter.stations[n - 1].sized, base.stations[n - 1].sized * 1.01) << n;
      // Peaks while the heat soaks in, not at the end.
      EXPECT_LT(base.stations[n - 1].when, 300.0);
    }
    if (!uniform) {
      // The station heated most needs the most.
      EXPECT_GT(base.stations[0].sized, base.stations[1].sized);
      EXPECT_GT(base.stations[1].sized, base.stations[2].sized);
    }
  }
}

// A given profile whose hottest station is in the band already: one run for
// the factor, then the other stations alone.
TEST(Sizing, GivenProfileWithItsHottestStationInTheBand) {
  const sz::Result one = sizing(panel(2.5e5), goal(500.0, false, 0.1, 1));
  ASSERT_EQ(one.end, sz::Result::End::stopped);
  ASSERT_EQ(one.runs, 1);
  const double limit = one.stations[0].tb + 0.05;  // station 1 is the hottest
  const sz::Result r = sizing(panel(2.5e5), goal(limit));
  expectinband(r, goal(limit), "panel");
  EXPECT_NEAR(r.stations[0].sized / 0.01, 1, 0.01);  // it moves only as its neighbours thin
  EXPECT_LT(r.stations[2].sized, 0.01);
  EXPECT_LE(r.runs, 6);
}

// The band of a whole sizing at its first search run. The panel's back faces
// at the given profile are known (a sizing stopped after that run), and the
// limit and the tolerance DT are chosen so that the hottest or the coolest of
// them lies DT/100 outside or inside the band, the others well inside it. Inside,
// the first run is the sized one; outside, the search goes on (and stops here,
// with one run allowed). A uniform sizing asks it of the hottest station alone.
TEST(SizingBand, WholeSizingTakesExactlyTheBand) {
  const std::string text = panel(2.5e5);
  const sz::Result first = sizing(text, goal(2000.0, false, 0.1, 1));
  ASSERT_EQ(first.end, sz::Result::End::stopped);
  ASSERT_EQ(first.runs, 1);
  double hi = first.stations[0].tb, lo = hi;
  for (int n = 1; n <= first.l; ++n) {
    hi = std::max(hi, first.stations[n - 1].tb);
    lo = std::min(lo, first.stations[n - 1].tb);
  }
  const double span = hi - lo;
  ASSERT_GT(span, 10.0);
  ASSERT_GT(lo - 2 * span, 300.0);  // every band above the starting temperature
  struct Placing {
    const char* what;
    double limit, tolerance;
    bool sized, uniform_sized;
  };
  const Placing cases[] = {
      {"the hottest DT/100 above the limit", hi - 2 * span / 100, 2 * span, false, false},
      {"the hottest DT/100 below the limit", hi + 2 * span / 100, 2 * span, true, true},
      {"the coolest DT/100 below the band", hi + span, 2 * span / 1.01, false, true},
      {"the coolest DT/100 inside the band", hi + span, 2 * span / 0.99, true, true},
  };
  for (const Placing& c : cases)
    for (bool uniform : {false, true}) {
      const sz::Goal g = goal(c.limit, uniform, c.tolerance, 1);
      const sz::Result r = sizing(text, g);
      const std::string what = format::cat(c.what, uniform ? ", uniform" : ", per station");
      EXPECT_EQ(r.runs, 1) << what;
      if (uniform ? c.uniform_sized : c.sized) {
        expectinband(r, g, what.c_str());
      } else {
        EXPECT_EQ(r.end, sz::Result::End::stopped) << what;
        EXPECT_EQ(r.why, "no profile put every back face in the band within 1 search run") << what;
      }
    }
}

// The nose of examples/tarvex-blunt made 4 mm thick, with deltmin 3.5 mm.
std::string thinnose() {
  std::string text = ts::read_file(fs::path(TEST_DATA_DIR) / "../../examples/tarvex-blunt/blunt.in");
  for (auto [from, to] : {std::pair<std::string, std::string>{"deltao = 6*0.02", "deltao = 6*0.004"},
                          {"deltmin = 0.002", "deltmin = 0.0035"}}) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

// The thin nose: the first search runs burn through (too thin) before the
// search finds the band.
TEST(Sizing, BurnThroughIsTooThin) {
  const std::string text = thinnose();
  for (bool uniform : {false, true}) {
    const sz::Result r = sizing(text, goal(450.0, uniform));
    expectinband(r, goal(450.0, uniform), uniform ? "uniform" : "per station");
    EXPECT_GE(r.burnthroughs, 1);
    EXPECT_LE(r.runs, uniform ? 10 : 32);
    for (int n = 1; n <= r.l; ++n) EXPECT_GT(r.stations[n - 1].sized, 0.0035);
  }
}

// A search that starts from the sizing of a nearby case (the samples of a
// margin study start from the nominal one): its first run at the start's
// profile (or factor), then the slopes of the whole profile's move found
// there. It sizes in the band in fewer runs than from the input's profile;
// the nominal case itself is sized by its first run; a start that burns
// through sends the search back to the input's profile.
TEST(Sizing, StartsFromTheSizingOfANearbyCase) {
  for (bool uniform : {false, true}) {
    const char* what = uniform ? "uniform" : "per station";
    const sz::Goal plain = goal(500.0, uniform);
    const sz::Result nominal = sizing(panel(2.5e5), plain);
    ASSERT_EQ(nominal.end, sz::Result::End::sized) << what;
    EXPECT_FALSE(nominal.started);
    ASSERT_EQ(nominal.next.l, 3);
    for (int n = 1; n <= 3; ++n) {
      EXPECT_EQ(nominal.next.deltao[n - 1], nominal.stations[n - 1].sized) << what;
      if (!uniform) {
        EXPECT_LT(nominal.next.slope[n - 1][n - 1], 0) << what << ", station " << n;
      }
    }
    if (uniform) {
      EXPECT_LT(nominal.next.slope[0][0], 0);
      EXPECT_NEAR(nominal.next.factor * 0.01, nominal.stations[0].sized, 1e-15);
    }
    sz::Goal near = plain;
    near.start = &nominal.next;
    const sz::Result again = sizing(panel(2.5e5), near);
    EXPECT_EQ(again.runs, 1) << what;
    EXPECT_TRUE(again.started);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(again.stations[n - 1].sized, nominal.stations[n - 1].sized) << what;
    int coldruns = 0, nearruns = 0;
    for (double heating : {2.0e5, 2.3e5, 2.7e5, 3.0e5}) {
      const sz::Result cold = sizing(panel(heating), plain);
      const sz::Result warm = sizing(panel(heating), near);
      expectinband(warm, near, what);
      EXPECT_TRUE(warm.started) << what;
      EXPECT_LE(warm.runs, 5) << what << ", heating " << heating;
      coldruns += cold.runs;
      nearruns += warm.runs;
    }
    EXPECT_LT(nearruns, coldruns) << what;
  }
  // The blunt nose of BurnThroughIsTooThin, started where it burns through.
  const std::string text = thinnose();
  sz::Start thin;
  thin.l = 6;
  for (int n = 1; n <= 6; ++n) thin.deltao[n - 1] = 0.0036;
  sz::Goal g = goal(450.0);
  g.start = &thin;
  const sz::Result r = sizing(text, g);
  expectinband(r, g, "started where it burns through");
  EXPECT_FALSE(r.started);
  EXPECT_GE(r.burnthroughs, 1);
}

TEST(Sizing, RefusedBeforeAnyRun) {
  const std::string slab = Slab().text();
  Slab warmer;  // the back face of station 2 starts at 350 K
  warmer.extra = " t(1, 2) = 350.0\n";
  struct Refusal {
    const char* what;
    std::string text;
    const char* why;         // the reason given
    const char* diagnostic;  // what the diagnostics hold
    sz::Goal aim = goal(500.0);
  };
  const Refusal cases[] = {
      {"a later case gives deltao", slab + "Second case\n&D2430 endtau = 150.0, deltao(2) = 0.03 /\n",
       "case 2 gives deltao again: only the thickness of the first case is sized", ""},
      {"a later case gives another l", slab + "Second case\n&D2430 endtau = 150.0 /\nThird\n&D2430 l = 4 /\n",
       "case 3 has l = 4 and the first case l = 3: the stations must stay those of the first case", ""},
      {"a station without thickness",
       [&] {
         std::string t = slab;
         t.replace(t.find("deltao = 3*"), 11, "deltao = 0.02, 0.0, ");
         return t;
       }(),
       "deltao(2) = 0 of the first case is no thickness to size from", ""},
      {"no case", "", "the input holds no case to size", ""},
      {"a title without a group", "Title only\n", "the input holds no case to size", ""},
      {"a rejected first case",
       [&] {
         std::string t = slab;
         t.replace(t.find("l = 3"), 5, "l = 25");
         return t;
       }(),
       "Input rejected: l =          25 is outside 3 to 20", " Input rejected: l =          25 is outside 3 to 20\n"},
      // The band must lie above where the back face starts (the highest t(1, n)).
      {"a limit at the initial temperature", slab,
       "the limit 300 is at or below the back face's initial temperature, 300 at station 1 of the first case", "",
       goal(300.0)},
      {"a limit below it", slab,
       "the limit 250 is at or below the back face's initial temperature, 300 at station 1 of the first case", "",
       goal(250.0)},
      {"a limit below a warmer station", warmer.text(),
       "the limit 340 is at or below the back face's initial temperature, 350 at station 2 of the first case", "",
       goal(340.0)},
      {"a band down to the initial temperature", slab,
       "the tolerance 200 is not below the limit minus the back face's initial temperature, 500 - 300 = 200 "
       "(station 1 of the first case)",
       "", goal(500.0, false, 200.0)},
      {"a band below it", warmer.text(),
       "the tolerance 1e+20 is not below the limit minus the back face's initial temperature, 500 - 350 = 150 "
       "(station 2 of the first case)",
       "", goal(500.0, false, 1e20)},
  };
  for (const Refusal& c : cases) {
    std::string diagnostics;
    const sz::Result r = sizing(c.text, c.aim, &diagnostics);
    EXPECT_EQ(r.end, sz::Result::End::refused) << c.what;
    EXPECT_EQ(r.runs, 0) << c.what;
    EXPECT_EQ(r.why, c.why) << c.what;
    EXPECT_EQ(diagnostics, c.diagnostic) << c.what;
  }
  std::string diagnostics;
  const sz::Result missing = sz::size("/no/such/input.in", goal(500.0), {}, &diagnostics);
  EXPECT_EQ(missing.end, sz::Result::End::refused);
  EXPECT_EQ(missing.why, "cannot open the input file /no/such/input.in: No such file or directory");
  EXPECT_EQ(diagnostics, "tarvex: cannot open the input file /no/such/input.in: No such file or directory\n");
  // A band that stays above the initial temperature is searched.
  const sz::Result just = sizing(slab, goal(500.0, false, 199.0, 1));
  EXPECT_EQ(just.end, sz::Result::End::stopped) << just.why;
  EXPECT_EQ(just.runs, 1);
}

// A start that does not fit the input is refused before any run.
TEST(Sizing, StartThatDoesNotFitIsRefused) {
  struct Misfit {
    const char* what;
    sz::Start start;
    bool uniform;
    const char* why;
  };
  std::vector<Misfit> cases(3);
  cases[0] = {"another number of stations", {}, false, "the start has 2 stations and the first case l = 3"};
  cases[0].start.l = 2;
  cases[1] = {"a thickness of 0", {}, false, "the start's deltao(2) = 0 is no thickness to start from"};
  cases[1].start.l = 3;
  cases[1].start.deltao[0] = cases[1].start.deltao[2] = 0.01;
  cases[2] = {"a negative factor", {}, true, "the start's factor -1 is no factor to start from"};
  cases[2].start.l = 3;
  cases[2].start.factor = -1;
  for (const Misfit& c : cases) {
    sz::Goal g = goal(500.0, c.uniform);
    g.start = &c.start;
    const sz::Result r = sizing(Slab().text(), g);
    EXPECT_EQ(r.end, sz::Result::End::refused) << c.what;
    EXPECT_EQ(r.runs, 0) << c.what;
    EXPECT_EQ(r.why, c.why) << c.what;
  }
}

TEST(Sizing, StopsWhereTheSearchCannotGoOn) {
  const std::string slab = Slab().text();
  Slab sink;  // a heat sink on the back face: 1e7 J/m2 cannot warm it by more than 2058 K
  sink.extra = " tdprime = 0.002, rodp = 2700.0, cpdp = 900.0\n";
  const std::string negative = ts::read_file(fs::path(TEST_DATA_DIR) / "tarvex-cases/negative/tarvex.in");
  struct Stop {
    const char* what;
    std::string text;
    sz::Goal goal;
    const char* why;  // the start of the reason
  };
  const Stop cases[] = {
      {"a limit that no thickness reaches", sink.text(), goal(3000.0),
       "the back face stays below the band even at a factor of 0.0001 on the given profile: no thickness reaches"},
      {"uniform: a limit that no thickness reaches", sink.text(), goal(3000.0, true),
       "the back face stays below the band even at a factor of 0.0001 on the given profile: no thickness reaches"},
      {"a later case that starts above the limit", slab + "Hotter start\n&D2430 endtau = 110.0, t = 200*600.0 /\n",
       goal(400.0),
       "the back face exceeds the limit even at a factor of 10000 on the given profile: no thickness keeps it"},
      {"too few runs", slab, goal(500.0, false, 0.1, 2),
       "no profile put every back face in the band within 2 search runs"},
      {"one run", slab, goal(500.0, false, 0.1, 1), "no profile put every back face in the band within 1 search run"},
      {"another halt", negative, goal(500.0), "search run 1 halted: Program halted because of negative temperatures"},
  };
  for (const Stop& c : cases) {
    const sz::Result r = sizing(c.text, c.goal);
    EXPECT_EQ(r.end, sz::Result::End::stopped) << c.what;
    EXPECT_EQ(r.why.substr(0, std::strlen(c.why)), c.why) << c.what;
    EXPECT_LE(r.runs, c.goal.maxruns) << c.what;
    // The report says where it stopped.
    const std::vector<std::string> lines = sz::report(r, c.goal, "case.in");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[lines.size() - 3].find(c.why), std::string::npos) << c.what;
  }
}

// Whatever the input, a sizing ends in one of its ends: every reviewed input of
// the whole-run fixtures and the driver's (halts, rejected cases, group
// errors, lone titles), sized for a few runs.
TEST(Sizing, EveryFixtureInputEndsCleanly) {
  int inputs = 0;
  for (const char* set : {"tarvex-cases", "tarvex-driver"})
    for (const auto& e : fs::recursive_directory_iterator(fs::path(TEST_DATA_DIR) / set)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".in" && ext != ".inp")) continue;
      ++inputs;
      for (bool uniform : {false, true}) {
        std::string diagnostics;
        const sz::Result r = sz::size(e.path().string(), goal(800.0, uniform, 0.1, 4), {}, &diagnostics);
        EXPECT_LE(r.runs, 4) << e.path();
        if (r.end == sz::Result::End::refused) {
          EXPECT_FALSE(r.why.empty()) << e.path();
        } else {
          EXPECT_FALSE(sz::report(r, goal(800.0, uniform), "x").empty());
        }
      }
    }
  EXPECT_GE(inputs, 15);
}

// ---------------------------------------------------------------- the watcher and the report

// What the watcher records: the highest row-1 temperature of each station
// after any step of any case, and when; compared with a scan of the field made
// by a watcher of the test's own behind it.
struct Scan final : tarvex::Observer {
  double tb[20];
  double when[20];
  int steps = 0;
  int cases = 0;
  void step_ended(const tarvex::Run& run) override {
    for (int n = 1; n <= run.in.l; ++n) {
      const double v = run.pk.ttf(1, n);
      if (steps == 0 || v > tb[n - 1]) {
        tb[n - 1] = v;
        when[n - 1] = run.in.tauo;
      }
    }
    ++steps;
  }
  bool case_read(tarvex::Run&, const format::Group&) override {
    ++cases;
    return true;
  }
};

TEST(Sizing, WatcherRecordsTheBackFaceOfEveryStepOfEveryCase) {
  // Two cases: the second cools the panel down; its back face peaks there.
  Input in(panel(2.5e5) + "Cool-down\n&D2430 endtau = 400.0, qctab = 4*2.0e3 /\n");
  const double profile[3] = {0.011, 0.012, 0.013};
  sz::Watcher w(profile);
  Scan scan;
  format::Units units("tarvex");
  units.set_discard();
  tarvex::Observers observers;
  observers.add(w);
  observers.add(scan);
  EXPECT_EQ(tarvex::run_program(units, observers, in.path), 0);
  EXPECT_EQ(scan.cases, 2);
  EXPECT_EQ(w.steps, scan.steps);
  EXPECT_GT(scan.steps, 300);
  EXPECT_EQ(w.l, 3);
  EXPECT_EQ(w.refused_case, 0);
  EXPECT_TRUE(w.halt.empty());
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(w.tb[n], scan.tb[n]);
    EXPECT_EQ(w.when[n], scan.when[n]);
    EXPECT_EQ(w.given[n], 0.01);  // as the group gave it; the run had the profile
    EXPECT_EQ(w.x[n], 0.2 * n);
  }
  // The case ran with the profile: thicker stations, cooler back faces.
  EXPECT_GT(w.tb[0], w.tb[2]);
}

// A back face whose highest temperature came with the last step of the run was
// still rising when the run ended: the step counts over the whole run, so that
// a later case that starts its clock again does not make an earlier peak look
// like the last step, and a back face that only equals its peak at the end
// peaked before it.
TEST(Sizing, WatcherTellsABackFaceStillRisingAtTheEnd) {
  format::Units units("tarvex");
  tarvex::Run run{units};
  run.in.l = 3;
  struct Step {
    double tau, tb[3];
  };
  const Step steps[] = {
      {1, {310, 301, 301}}, {2, {320, 302, 302}}, {3, {330, 303, 303}},  // the first case
      {1, {325, 304, 304}}, {2, {320, 305, 306}}, {3, {315, 306, 306}},  // a second, its clock from 1 again
  };
  sz::Watcher w;
  for (const Step& st : steps) {
    run.in.tauo = st.tau;
    for (int n = 1; n <= 3; ++n) run.pk.ttf(1, n) = st.tb[n - 1];
    w.step_ended(run);
  }
  ASSERT_EQ(w.steps, 6);
  EXPECT_EQ(w.last, 3.0);
  EXPECT_EQ(w.when[0], 3.0);  // at the time of the last step, but in the first case
  EXPECT_FALSE(w.rising(1));
  EXPECT_TRUE(w.rising(2));
  EXPECT_FALSE(w.rising(3));  // 306 at the fifth step already
  EXPECT_EQ(w.step[0], 3);
  EXPECT_EQ(w.step[1], 6);
  EXPECT_EQ(w.step[2], 5);
}

// Whole sizings: a slab under a constant flux rises to the end; the panel
// peaks at 105 to 120 s with its 300 s, and its hottest stations have not
// peaked yet when the run ends at 80 s. Flagged are exactly the stations whose
// Tb came at the time of the last step, and the report names them.
TEST(Sizing, BackFaceStillRisingAtTheEndIsFlagged) {
  std::string shortrun = panel(2.5e5);
  shortrun.replace(shortrun.find("endtau = 300.0"), 14, "endtau = 80.0");
  struct Rising {
    const char* what;
    std::string text;
    double limit;
    const char* line;  // the report's line, "" for none
  };
  const Rising cases[] = {
      {"a slab under a constant flux", Slab().text(), 500.0,
       " Stations 1, 2, 3: still rising at the end of the run: the peak may come later; extend endtau"},
      {"the panel, past its peaks", panel(2.5e5), 500.0, ""},
      {"the panel, ended before them", shortrun, 450.0, nullptr},
  };
  for (const Rising& c : cases)
    for (bool uniform : {false, true}) {
      const sz::Goal g = goal(c.limit, uniform);
      const sz::Result r = sizing(c.text, g);
      const std::string what = format::cat(c.what, uniform ? ", uniform" : ", per station");
      expectinband(r, g, what.c_str());
      int flagged = 0;
      std::string names;
      for (int n = 1; n <= r.l; ++n) {
        const sz::Station& st = r.stations[n - 1];
        EXPECT_EQ(st.rising, st.when == r.last) << what << ", station " << n;
        if (st.rising) names += format::cat(flagged++ == 0 ? " " : ", ", n);
      }
      const std::string line =
          c.line != nullptr ? c.line
          : flagged == 0    ? ""
                            : format::cat(flagged == 1 ? " Station" : " Stations", names,
                                       ": still rising at the end of the run: the peak may come later; extend endtau");
      if (c.line == nullptr) {
        EXPECT_GE(flagged, 1) << what;
      }
      const std::vector<std::string> lines = sz::report(r, g, "case.in");
      std::vector<std::string> said;
      for (const std::string& l : lines)
        if (l.find("still rising") != std::string::npos) said.push_back(l);
      EXPECT_EQ(said, line.empty() ? std::vector<std::string>{} : std::vector<std::string>{line}) << what;
      EXPECT_EQ(sz::rising_stations(r).empty(), line.empty()) << what;
      if (!line.empty()) {
        EXPECT_EQ(lines[static_cast<std::size_t>(4 + r.l)], line) << what;  // below the table
      }
    }
}

// The columns Tb, time of Tb and margin keep their fixed forms wherever the
// value fits with a blank before it, and take the exponent form where it does
// not, so that no column is ever asterisks (a limit of 1e308 gives a margin of
// 1e308).
TEST(Sizing, ReportColumnsHoldEveryValue) {
  struct Row {
    const char* what;
    double limit, tb, when;
    const char* columns;  // F16.4 or ES16.7E3, F14.4 or ES14.5E3, F12.4 or ES12.3E3
  };
  const Row rows[] = {
      {"the worked example's first station", 500.0, 499.9811, 265.0, "        499.9811      265.0000      0.0189"},
      {"a limit of 1e308", 1e308, 308.793, 0.25, "        308.7930        0.2500  1.000E+308"},
      {"the widest fixed forms", 1e10, 9999999999.5, 99999999.5, " 9999999999.5000 99999999.5000      0.5000"},
      {"a negative Tb that fits, a margin that does not", 500.0, -999999999.5, 0.0,
       " -999999999.5000        0.0000  1.000E+009"},
      {"nothing fits", 500.0, -2.5e10, 1e9, " -2.5000000E+010  1.00000E+009  2.500E+010"},
  };
  for (const Row& c : rows) {
    sz::Result r;
    r.end = sz::Result::End::sized;
    r.l = 1;
    r.runs = 3;
    r.stations[0] = sz::Station{0.0, 0.01, 0.01935699098820782, c.tb, c.when, true, false};
    const std::vector<std::string> lines = sz::report(r, goal(c.limit), "case.in");
    ASSERT_GE(lines.size(), 5u);
    const std::string& row = lines[4];
    EXPECT_EQ(row.substr(0, 59), "       1   0.000000E+00     1.0000000E-02     1.9356991E-02") << c.what;
    EXPECT_EQ(row.substr(59), c.columns) << c.what;
    for (const std::string& line : lines) EXPECT_EQ(line.find('*'), std::string::npos) << c.what << ": " << line;
  }
}

// The profile line reads back, through the group of the input, to the very
// doubles that it was made of.
TEST(Sizing, ProfileLineReadsBackToTheSameDoubles) {
  const double profile[] = {0.1,   1.0 / 3.0, 2e-05,     1e+30, 5e-324, 0.020071798711767487, 123456789012345678.0,
                            0.015, 1e-300,    0.0123456, 7.0,   0.25};
  const int l = sizeof profile / sizeof profile[0];
  const std::string line = sz::deltao_line(profile, l);
  EXPECT_EQ(line.substr(0, 18), " deltao = 0.1, 0.3");
  tarvex::Run* none = nullptr;
  (void)none;
  tarvex::inputscommon in;
  tarvex::holdcommon hold;
  const tarvex::D2430 d2430(in, hold);
  format::Units units("tarvex");
  units.open_memory_in(5, "&D2430\n" + line + "\n/\n");
  ASSERT_EQ(format::read_group(units, 5, d2430.group()), 0) << line;
  for (int n = 1; n <= l; ++n) EXPECT_EQ(std::memcmp(&in.deltao(n), &profile[n - 1], sizeof(double)), 0) << n;
}

}  // namespace
