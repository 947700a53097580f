// Working arrays and scalars of a case: grid, metric, constants, field, properties,
// surface quantities, coefficients, counters and the state of time marching.
#pragma once

#include <cstdint>

#include "tarvex/state/arrays.h"

namespace tarvex {

struct pickcommon {
  // Grid and geometry.
  rvec<10> eta;         // normalised depth of row M
  rvec<22> x;           // distance of station N along the surface
  rvec<20> delta;       // current thickness of station N
  rvec<20> sint, cost;  // sine and cosine of the surface angle
  nodes y;              // depth of the node: eta(M)*delta(N)
  nodes h1, h2, h3;     // metric scale factors
  rvec<20> aa;          // thickness slope d(delta)/dx
  std::int32_t lm1 = 0, lm2 = 0, sm1 = 0, sm2 = 0;
  double delxi = 0, deleta = 0, delxisq = 0, delesq = 0, twdelxi = 0;
  double xodxi = 0, xdxisq = 0;

  // Constants of the case.
  double pid2 = 0, eight3 = 0;
  double twogi = 0, expg = 0, gimach = 0, gg = 0;
  double sigma = 0, sig = 0, sigp = 0, sigdp = 0;
  double rsto2 = 0, rodpc = 0, ropcpp = 0;

  // Field and properties.
  nodes tt;               // iterate at which properties are evaluated
  nodes ttf;              // field produced by the last sweep
  nodes cp, ckxi, cketa;  // specific heat and the two conductivities
  nodes d, e, f;          // conduction coefficients along, through, cross term

  // Surface mass loss.
  rvec<22> mdot;          // total rate
  rvec<20> mcdot, msdot;  // oxidation and sublimation parts

  // Surface heating (sqaero).
  rvec<20> alpha, hw;  // absorptance and wall enthalpy at the surface temperature
  double he = 0, qc1 = 0, qr1 = 0, tb = 0;
  rvec<20> qc, qr, preloc;
  rvec<20> hc, elam, hcomb;
  rvec<20> qcnet, qcomb, qs;

  // Surface recession (adjust).
  rvec<22> rss;    // distance of the current surface point from the axis
  double rns = 0;  // current nose radius

  // Coefficients of the line systems.
  nodes a, bs1, c;     // column coefficients
  nodes ab, bs1b, cb;  // row coefficients
  rvec<20> z, v;       // corner coefficients of the column systems
  rvec<10> zb, vb;     // corner coefficients of the row systems
  rvec<20> b, dc;      // diagonal and right-hand side of the line being built
  rvec<10> ck;         // half-point means of cketa along the stagnation station

  // Counters and switches.
  double tau = 0;                  // current model time
  std::int32_t irocol = 0;         // 1 column solution, 2 row solution
  std::int32_t itt = 0, itto = 0;  // iteration within the step, total iterations
  std::int32_t itc = 0, itr = 0;   // itt at the last column and row sweep
  std::int32_t ifirst = 0;         // 0 until the first column solution of the case

  // State of time marching.
  nodes tchange;             // change of each node between the last two iterates
  double dtold = 0;          // step size before the last change
  std::int32_t dtstate = 0;  // step-doubling state 0, 2, 1
  double tprint = 0;         // next print time
  std::int32_t prdefer = 0;  // a print is owed at the end of the next step
  std::int32_t kplot = 0;    // index of the next plot time
  std::int32_t nprint = 0;   // number of prints with plot records
};

}  // namespace tarvex
