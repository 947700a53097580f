// velmor against exact radial equilibrium. A cylindrical annulus (hub and tip
// at the same axial position, no streamline curvature, no slope) with uniform
// total temperature and density carries 50 kg/s; with the whirl lambda = r V_theta
// given, the meridional velocity satisfies exactly
//   V_m dV_m/dr = -(V_theta / r) d(r V_theta)/dr = -(lambda / r^2) dlambda/dr,
// so that V_m^2 = C - W(r) with W(r) = 2 * integral from the hub to r of
// (lambda / r^2) dlambda/dr, and the constant C is fixed by the mass flow
//   m = integral of 2 pi r rho V_m dr,  rho = rho0 (T / T0)^(1 / (gamma - 1)),
//   T = T0 - (V_m^2 + V_theta^2) / (2 cp),  cp = gamma R / (gamma - 1),
// the compressible density that the program integrates too. The reference is
// solved here in double; the program's VM must agree within 1e-4 at every
// printed point for a free vortex (V_m uniform), constant whirl and a forced
// vortex. Without whirl and with more flow than the annulus carries, the station
// chokes at the critical flow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace {

namespace ts = testsupport;

const double pi = 3.14159265358979323846;

// The annulus and the gas of every deck below.
const double rhub = 0.3, rtip = 0.5;   // m
const double gam = 1.4, gas = 287.05;  // -, J/(kg K)
const double t0 = 300.0, rho0 = 1.2;   // K, kg/m3
const double massflow = 50.0;          // kg/s
const double cp = gam * gas / (gam - 1);

// A whirl lambda(r) = a + b r + c r^2: a free vortex is a alone (V_theta = a / r),
// constant whirl b alone (V_theta = b), a forced vortex c alone (V_theta = c r).
struct Vortex {
  const char* name;
  double a, b, c;
  int lsfr;  // 1: the tables against distance from the hub, 0: against stream function

  double lambda(double r) const { return a + b * r + c * r * r; }
  double vtheta(double r) const { return lambda(r) / r; }
  // W(r): (lambda / r^2) lambda' = ab / r^2 + (2ac + b^2) / r + 3bc + 2c^2 r, integrated from the hub.
  double w(double r) const {
    return 2 * (a * b * (1 / rhub - 1 / r) + (2 * a * c + b * b) * std::log(r / rhub) + 3 * b * c * (r - rhub) +
                c * c * (r * r - rhub * rhub));
  }
  double vm(double C, double r) const { return std::sqrt(C - w(r)); }
};

// The mass flow of the exact profile with the constant C (Simpson's rule on
// 2000 intervals: far finer than the program's 100).
double exactflow(const Vortex& v, double C) {
  const int n = 2000;
  const double h = (rtip - rhub) / n;
  double sum = 0;
  for (int i = 0; i <= n; ++i) {
    const double r = rhub + i * h;
    const double vm = v.vm(C, r), vt = v.vtheta(r);
    const double t = t0 - (vm * vm + vt * vt) / (2 * cp);
    const double f = 2 * pi * r * rho0 * std::pow(t / t0, 1 / (gam - 1)) * vm;
    sum += f * (i == 0 || i == n ? 1 : i % 2 == 1 ? 4 : 2);
  }
  return sum * h / 3;
}

// The constant C whose profile carries the flow m, on the subsonic side (V_m
// below 200 m/s, where the flow grows with C), by bisection.
double constant(const Vortex& v, double m) {
  double lo = std::max(v.w(rhub), v.w(rtip)), hi = lo + 200.0 * 200.0;
  lo += 1e-9;
  EXPECT_LT(exactflow(v, lo), m) << v.name;
  EXPECT_GT(exactflow(v, hi), m) << v.name;
  for (int k = 0; k < 200 && hi - lo > 1e-12 * hi; ++k) {
    const double mid = (lo + hi) / 2;
    (exactflow(v, mid) < m ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// Table values in the deck's F10.0 fields, eight a card.
std::string cards(const std::vector<double>& values) {
  std::string s;
  for (std::size_t k = 0; k < values.size(); ++k) {
    char f[32];
    std::snprintf(f, sizeof f, "%10.5f", values[k]);
    s += f;
    if (k % 8 == 7 || k + 1 == values.size()) s += '\n';
  }
  return s;
}

// One station on the annulus with 26 table entries, every fourth of the 101
// points of the line (8 mm apart), against distance or stream function; the
// whirl at the entries' radii. With tables against stream function only a
// whirl that is the same on every streamline can be given in advance: the
// free vortex.
std::string deck(const Vortex& v) {
  const int n = 26;
  std::vector<double> abscissa, whirl;
  for (int k = 0; k < n; ++k) {
    const double q = (rtip - rhub) * k / (n - 1);
    abscissa.push_back(v.lsfr == 0 ? static_cast<double>(k) / (n - 1) : q);
    whirl.push_back(v.lambda(rhub + q));
  }
  char head[512];
  std::snprintf(head, sizeof head,
                "RADIAL EQUILIBRIUM ON A CYLINDRICAL ANNULUS\n"
                "%s\n"
                "%5d%5d%5d%5d\n"
                "%10.2f%10.2f%10.2f\n"
                "%10.2f%10.2f%10.2f%10.2f%10.2f%10.2f%10.2f%10.2f\n",
                v.name, n, v.lsfr, 1, 0, gam, gas, massflow, rhub, rtip, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
  return head + cards(abscissa) + cards(whirl) + cards(std::vector<double>(n, t0)) +
         cards(std::vector<double>(n, rho0));
}

// The records of a CSV file of the run (no quoted fields in these), by column name.
std::vector<std::map<std::string, std::string>> records(const ts::fs::path& file) {
  std::vector<std::vector<std::string>> rows;
  const std::string text = ts::read_file(file);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
      fields.push_back(line.substr(from, comma - from));
    fields.push_back(line.substr(from));
    rows.push_back(fields);
    at = end + 1;
  }
  std::vector<std::map<std::string, std::string>> out;
  for (std::size_t k = 1; k < rows.size(); ++k) {
    std::map<std::string, std::string> record;
    for (std::size_t c = 0; c < rows[0].size() && c < rows[k].size(); ++c) record[rows[0][c]] = rows[k][c];
    out.push_back(record);
  }
  return out;
}

class RadialEquilibrium : public ::testing::TestWithParam<Vortex> {};

// Free vortex lambda = 30 m2/s (V_theta 100 m/s at the hub, 60 at the tip), given
// against distance and against stream function; constant whirl 80 m/s; forced
// vortex V_theta = 100 r (30 to 50 m/s).
const Vortex vortices[] = {
    {"FREE VORTEX", 30.0, 0.0, 0.0, 1},
    {"FREE VORTEX AGAINST STREAM FUNCTION", 30.0, 0.0, 0.0, 0},
    {"CONSTANT WHIRL", 0.0, 80.0, 0.0, 1},
    {"FORCED VORTEX", 0.0, 0.0, 100.0, 1},
};

TEST_P(RadialEquilibrium, MeridionalVelocityIsTheExactOne) {
  const Vortex& v = GetParam();
  ts::TempDir dir;
  ts::write_file(dir / "annulus.dat", deck(v));
  const ts::RunResult run = ts::run_program(VELMOR_EXE, dir.path(), std::nullopt, {"--csv", "annulus.dat"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto stations = records(dir / "velmor-stations.csv");
  ASSERT_EQ(stations.size(), 1u);
  ASSERT_EQ(stations[0].at("end"), "solved");
  // The root search stops once the integrated flow is within 0.1 % of the
  // required one; the velocities are compared with the exact profile that
  // carries the required 50 kg/s (the check of the method as a whole) and with
  // the one that carries the flow the solution integrated (the march and the
  // integral alone, without the search's tolerance).
  const double flow = std::stod(stations[0].at("flow"));
  EXPECT_LE(std::fabs(flow - massflow), 0.001 * massflow);
  const double required = constant(v, massflow), own = constant(v, flow);
  const auto points = records(dir / "velmor-points.csv");
  ASSERT_EQ(points.size(), 51u);
  double worst = 0, worstown = 0;
  for (const auto& p : points) {
    const double r = std::stod(p.at("r")), vm = std::stod(p.at("vm"));
    worst = std::max(worst, std::fabs(vm / v.vm(required, r) - 1));
    worstown = std::max(worstown, std::fabs(vm / v.vm(own, r) - 1));
  }
  std::printf(
      "%s: VM %.6g to %.6g m/s, flow %.8g kg/s; largest relative error in VM %.2e against 50 kg/s, "
      "%.2e against the flow integrated\n",
      v.name, std::stod(points.front().at("vm")), std::stod(points.back().at("vm")), flow, worst, worstown);
  EXPECT_LE(worst, 1e-4) << v.name;
  EXPECT_LE(worstown, 1e-4) << v.name;
}

// More flow than the annulus can carry: without whirl the flow is uniform, and
// the most it carries is the critical flow rho* a* A of one-dimensional gas
// dynamics, a* = sqrt(2 gamma R T0 / (gamma + 1)), rho* = rho0 (2 / (gamma + 1))^(1 / (gamma - 1)),
// A = pi (rtip^2 - rhub^2): 121.2023 kg/s. The station is choked, its choking
// mass flow that one, and the velocity at the top of the flow curve critical.
TEST(Choking, AnnulusCarriesAtMostTheCriticalFlow) {
  Vortex none{"NO WHIRL", 0.0, 0.0, 0.0, 1};
  std::string text = deck(none);
  const std::string gascard = "      1.40    287.05     50.00\n";
  ASSERT_NE(text.find(gascard), std::string::npos);
  text.replace(text.find(gascard), gascard.size(), "      1.40    287.05    150.00\n");
  ts::TempDir dir;
  ts::write_file(dir / "annulus.dat", text);
  const ts::RunResult run = ts::run_program(VELMOR_EXE, dir.path(), std::nullopt, {"--csv", "annulus.dat"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto stations = records(dir / "velmor-stations.csv");
  ASSERT_EQ(stations.size(), 1u);
  EXPECT_EQ(stations[0].at("end"), "choked");
  const double critical = std::sqrt(2 * gam * gas * t0 / (gam + 1));
  const double densest = rho0 * std::pow(2 / (gam + 1), 1 / (gam - 1));
  const double most = densest * critical * pi * (rtip * rtip - rhub * rhub);
  const double flow = std::stod(stations[0].at("flow"));
  std::printf("choking mass flow %.9g kg/s, critical flow %.9g kg/s; V/VCR at the hub %s\n", flow, most,
              stations[0].at("vvcrhub").c_str());
  EXPECT_LE(std::fabs(flow / most - 1), 1e-4);
  EXPECT_LE(std::fabs(std::stod(stations[0].at("vvcrhub")) - 1), 1e-3);
  EXPECT_NE(ts::read_file(dir / "velmor.out").find("THE PASSAGE IS CHOKED AT THIS STATION"), std::string::npos);
}

std::string vortexname(const ::testing::TestParamInfo<Vortex>& info) {
  std::string s;
  for (const char* c = info.param.name; *c != 0; ++c)
    if (*c != ' ') s += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
  return s;
}

INSTANTIATE_TEST_SUITE_P(Annulus, RadialEquilibrium, ::testing::ValuesIn(vortices), vortexname);

}  // namespace
