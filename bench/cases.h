// The inputs the benchmarks run, shared by the in-process benchmarks and by the
// tool that runs the programs as processes: a large tarvex case and a velmor
// deck of 100 stations.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace benchcases {

// ---------------------------------------------------------------- tarvex

inline constexpr int tarvex_stations = 20;
inline constexpr int tarvex_rows = 10;
inline constexpr double tarvex_endtau = 30.0;
inline constexpr double tarvex_step = 0.01;
// The back-face limit that the sizing benchmark sizes the case for: the given
// 20 mm wall reaches about 1115 K.
inline constexpr double tarvex_sizing_limit = 1000.0;

inline void values(std::string& text, const char* name, const double* v, int n) {
  text += " ";
  text += name;
  text += " =";
  char field[32];
  for (int i = 0; i < n; ++i) {
    std::snprintf(field, sizeof field, " %.7g%s", v[i], i + 1 < n ? "," : "");
    text += field;
    if (i % 6 == 5 && i + 1 < n) text += "\n  ";
  }
  text += "\n";
}

// A carbon nose cap: a hemisphere of outer radius 0.1 m with a 20 mm wall,
// stations every 3 degrees from the stagnation point, marched with steps of
// `step` seconds to `endtau`, results printed at every column step (a print due
// at a row step is made at the next one), plotting on.
inline std::string tarvexinput(double step = tarvex_step, double endtau = tarvex_endtau) {
  constexpr int stations = tarvex_stations;
  const double pi = 3.14159265358979;
  const double outer = 0.1, wall = 0.02, back = outer - wall;
  double rs[stations], zs[stations], theta[stations];
  for (int n = 0; n < stations; ++n) {
    double phi = 3.0 * n * pi / 180.0;
    rs[n] = back * std::sin(phi);
    zs[n] = outer * (1.0 - std::cos(phi));
    theta[n] = 90.0 - 3.0 * n;
  }
  char line[256];
  std::snprintf(line, sizeof line, "Benchmark: carbon nose cap, %d stations, %d rows, %.0f steps\n&D2430\n", stations,
                tarvex_rows, endtau / step);
  std::string text = line;
  std::snprintf(line, sizeof line, " l = %d, s = %d, xo = %.9f\n", stations, tarvex_rows,
                back * 3.0 * (stations - 1) * pi / 180.0);
  text += line;
  text += " cordsy = 0, iadjust = 1, rnsi = 0.1, r = 20*0.08\n";
  values(text, "rs", rs, stations);
  values(text, "zs", zs, stations);
  values(text, "theta", theta, stations);
  text +=
      " deltao = 20*0.02, t = 200*300.0, ro = 1800.0\n"
      " ncp = 5, ttabcp = 300.0, 1000.0, 2000.0, 3000.0, 4000.0\n"
      " cptab = 710.0, 1650.0, 2000.0, 2100.0, 2200.0\n"
      " nckxi = 4, nxi = 1, ttckxi = 300.0, 1000.0, 2000.0, 4000.0, ckxitab = 40.0, 30.0, 25.0, 25.0\n"
      " ncketa = 4, neta = 1, ttcketa = 300.0, 1000.0, 2000.0, 4000.0, cketatb = 10.0, 8.0, 7.0, 7.0\n"
      " epsone = 0.85, nalpha = 1, alphat = 0.85\n"
      " machno = 20.0, gaminf = 1.4, gambar = 1.2\n"
      " nqc = 2, ttabqc = 0.0, 100.0, qctab = 2*1.0e7\n"
      " nhe = 1, hetab = 2.5e7, npstag = 1, pstagtb = 5.0e5\n"
      " nhw = 6, ttabhw = 300.0, 1000.0, 2000.0, 3000.0, 4000.0, 5000.0\n"
      " hwtab = 3.0e5, 1.05e6, 2.3e6, 3.8e6, 6.0e6, 9.0e6\n"
      " asexp = 1.0e4, bsexp = 6.0e4, psexp = 0.5, nalphs = 1, alstab = 0.5\n"
      " ttabhc = 1000.0, 2000.0, 3000.0, 3500.0, 4000.0, 4500.0, 5000.0\n"
      " phc = 1.0e4, 1.0e5, 1.0e6, 1.0e7, hctab = 28*3.0e7\n"
      " iplot = 1, ntp = 3, 1, 5, 10\n"
      " pltime = 2.0, 4.0, 6.0, 8.0, 10.0, 12.0, 14.0, 16.0, 18.0, 20.0, 22.0, 24.0, 26.0, 28.0, 29.9\n";
  std::snprintf(line, sizeof line,
                " deltau = %g, dtmax = %g, endtau = %g\n"
                " errort = 1.0e-4, maxitt = 10, prfreq = 1.0e-6, deltmin = 0.002\n/\n",
                step, step, endtau);
  text += line;
  return text;
}

// ---------------------------------------------------------------- velmor

inline constexpr int velmor_stations = 100;

inline void card(std::string& deck, const double* v, int n) {
  char field[32];
  for (int i = 0; i < n; ++i) {
    std::snprintf(field, sizeof field, "%10.5f", v[i]);
    deck += field;
    if (i % 8 == 7 || i == n - 1) deck += '\n';
  }
}

// Station k of the swirling annulus, tables against stream function: the hub
// falls and the swirl grows along the duct; total temperature and density rise
// from hub to tip.
inline std::string velmorstation(int k, int iprint, int next) {
  const double f = 0.4 + 0.6 * k / (velmor_stations - 1);
  std::string deck = "STATION " + std::to_string(k + 1) + "  SWIRLING ANNULUS\n";
  char ints[32];
  std::snprintf(ints, sizeof ints, "%5d%5d%5d%5d\n", 9, 0, iprint, next);
  deck += ints;
  const double gas[3] = {1.4, 287.05, 40.0};
  const double geometry[8] = {0.30 - 0.05 * f, 0.50, 0.01 * k, 0.01 * k, -1.0, 0.5, 2.0 + 4.0 * f, 6.0 - 4.0 * f};
  double psi[9], whirl[9], temperature[9], density[9];
  for (int i = 0; i < 9; ++i) {
    psi[i] = i / 8.0;
    whirl[i] = 20.0 + (10.0 + 10.0 * f) * psi[i];
    temperature[i] = 330.0 + 6.0 * psi[i];
    density[i] = 1.45 + 0.06 * psi[i];
  }
  card(deck, gas, 3);
  card(deck, geometry, 8);
  card(deck, psi, 9);
  card(deck, whirl, 9);
  card(deck, temperature, 9);
  card(deck, density, 9);
  return deck;
}

// The 100 stations, every page printed, as `cases` cases of the same deck: each
// case but the last ends with NEXT 2, the last with NEXT 0.
inline std::string velmordeck(int cases = 1) {
  std::string deck = "VELMOR BENCHMARK: 100 STATIONS AGAINST STREAM FUNCTION\n";
  for (int c = 0; c < cases; ++c)
    for (int k = 0; k < velmor_stations; ++k)
      deck += velmorstation(k, 1, k + 1 < velmor_stations ? 1 : (c + 1 < cases ? 2 : 0));
  return deck;
}

}  // namespace benchcases
