#include "velmor/station.h"

#include <algorithm>
#include <cmath>

#include "portable/math.h"
#include "velmor/contin.h"
#include "velmor/minmax.h"
#include "velmor/report.h"
#include "velmor/splint.h"

namespace velmor {
namespace {

constexpr float pi = 3.1415927f;
constexpr float TOL = 0.001f;   // relative mass flow, and stream function
constexpr float sband = 0.01f;  // |1 - M*M| never smaller than this
constexpr float unset = -1.0E30f;
constexpr std::int32_t marchlimit = 999;  // no restart or pass begins beyond it

// Terms of the march that depend only on the tables and the geometry, taken out
// of the recurrence for each step i -> i+1 (VT2 per point).
struct passterms {
  float VT2[npoints];      // (LAMBDA/R)^2, tangential velocity squared
  float PT0[npoints - 1];  // DT0(i)/2/T0(i), predictor
  float CT0[npoints - 1];  // DT0(i)/2/T0(i+1), corrector
  float PSW[npoints - 1];  // GLAM(i)*DLAM(i) + DT0(i)*GSWL(i), predictor
  float CSW[npoints - 1];  // GLAM(i+1)*DLAM(i) + DT0(i)*GSWL(i+1), corrector
};

enum class marchend { complete, raise, lower };

float fraction(int p) { return static_cast<float>(p) / 100.0f; }
float square(float x) { return x * x; }

float totalpressure(const station& st, const solution& s, int p) { return s.T0[p] * (s.RHO0[p] * st.AR); }

float statictemperature(const solution& s, float VT2, float VM2, int p) {
  return ((VT2 + VM2) / (-2.0f)) / s.CP + s.T0[p];
}

void setup(station& st, solution& s) {
  s.CP = st.GAM * (st.AR / (st.GAM - 1.0f));
  s.RHOEXP = 1.0f / (st.GAM - 1.0f);
  s.VCRSQF = ((st.GAM + st.GAM) * st.AR) / (1.0f + st.GAM);
  s.PHI = portable::atan2(st.ZHUB - st.ZTIP, st.RTIP - st.RHUB);
  s.SLEN = std::sqrt(square(st.ZTIP - st.ZHUB) + square(st.RTIP - st.RHUB));
  s.DS = s.SLEN / 100.0f;
  st.ALH = (st.ALH / 180.0f) * pi;
  st.ALT = (st.ALT / 180.0f) * pi;
  s.DALPHA = (st.ALT - st.ALH) / 100.0f;

  s.KROOT = 1;
  s.NTOT = 0;
  s.NADD = 0;
  s.NSUB = 0;
  s.FMAX = 0.0f;
  s.FMIN = 1.0E10f;
  s.VMAX = unset;
  s.VMIN = unset;
  s.ICONT = 1;
  s.FLOW = 0.0f;
  s.ISUPER = 0;
  s.ISONIC = 0;
  s.DELPSI = 0.0f;
  s.passes = 0;
  s.solved = false;

  // The mean velocity through the conical annulus, at most the critical one.
  const float V0 = (((st.ZMSFL / st.RHOIP[0]) / pi) / (st.RTIP + st.RHUB)) / s.SLEN;
  const float VCR1 = std::sqrt(st.TIP[0] * s.VCRSQF);
  s.VSUBM = smaller(VCR1, V0);  // VCR1 also when V0 is not a number
  s.DV = s.VSUBM / 20.0f;

  for (int p = 0; p < npoints; ++p) {
    const float f = fraction(p);
    s.R[p] = st.RHUB + f * (st.RTIP - st.RHUB);
    s.S[p] = static_cast<float>(p) * s.DS;
    s.PSI[p] = (f * (st.RHUB + s.R[p])) / (st.RHUB + st.RTIP);
    s.ALPHA[p] = st.ALH + static_cast<float>(p) * s.DALPHA;
    s.CURV[p] = st.CURVH + f * (st.CURVT - st.CURVH);
    s.PSINEW[p] = 0.0f;
  }
}

// The whirl, total temperature and total density tables at the points.
void interpolate(Run& run, splinefit& fit) {
  const station& st = run.st;
  solution& s = run.sol;
  const float* X = st.LSFR == 0 ? st.STRFN : st.QDIST;
  const float* XI = st.LSFR == 0 ? s.PSI : s.S;
  const std::int32_t N = std::min(st.NHT, maxtable);  // the driver rejects more
  float slope[npoints];
  float second[npoints];
  splint(run.units, run.up.out, fit, X, st.ZLAMDA, N, XI, npoints, s.LAMBDA, slope, second);
  splint(run.units, run.up.out, fit, X, st.TIP, N, XI, npoints, s.T0, slope, second);
  splint(run.units, run.up.out, fit, X, st.RHOIP, N, XI, npoints, s.RHO0, slope, second);
}

void coefficients(const station& st, solution& s, passterms& t) {
  for (int p = 0; p < npoints; ++p) {
    const float c = portable::cos(s.ALPHA[p] - s.PHI);
    const float q = s.LAMBDA[p] / s.R[p];
    s.SINA[p] = portable::sin(s.ALPHA[p] - s.PHI);
    s.GCOS[p] = s.CURV[p] * c;
    s.GTAN[p] = s.CURV[p] * (s.SINA[p] / c);
    s.GSIN[p] = -(portable::sin(s.ALPHA[p]) / s.R[p]);
    s.GALF[p] = -(s.SINA[p] / c);
    s.GLAM[p] = -(q / s.R[p]);
    s.GSWL[p] = (square(q) / 2.0f) / s.T0[p];
    s.GPRS[p] = st.AR / totalpressure(st, s, p);
    s.WGT[p] = (s.R[p] * (((2.0f * s.RHO0[p]) * c) * pi)) * s.DS;
    t.VT2[p] = square(q);
  }
  for (int p = 0; p < npoints - 1; ++p) {
    s.DT0[p] = s.T0[p + 1] - s.T0[p];
    s.DP0[p] = totalpressure(st, s, p + 1) - totalpressure(st, s, p);
    s.DLAM[p] = s.LAMBDA[p + 1] - s.LAMBDA[p];
    t.PT0[p] = (s.DT0[p] / 2.0f) / s.T0[p];
    t.CT0[p] = (s.DT0[p] / 2.0f) / s.T0[p + 1];
    t.PSW[p] = s.GLAM[p] * s.DLAM[p] + s.DT0[p] * s.GSWL[p];
    t.CSW[p] = s.GLAM[p + 1] * s.DLAM[p] + s.DT0[p] * s.GSWL[p + 1];
  }
}

// One march from hub to tip at the hub velocity VSUBM, integrating the mass flow.
marchend march(const station& st, solution& s, const passterms& t) {
  const float VSUBM = s.VSUBM;
  const float AG = st.AR * st.GAM;
  const float DS = s.DS;
  const float DALPHA = s.DALPHA;
  s.VM[0] = VSUBM;
  ++s.NTOT;
  s.ISUPER = 0;
  s.ISONIC = 0;
  s.FLOW = 0.0f;
  float VT2 = t.VT2[0];
  float VM2 = VSUBM * VSUBM;
  float T = statictemperature(s, VT2, VM2, 0);
  if (T <= 0.0f) return VSUBM < 0.0f ? marchend::raise : marchend::lower;
  const float floor = std::fabs(VSUBM / 1000.0f);
  float F1 = s.WGT[0] * (portable::pow(T / s.T0[0], s.RHOEXP) * s.VM[0]);
  float VMi = VSUBM;  // s.VM[i], carried from point to point
  for (int i = 0; i < npoints - 1; ++i) {
    const int n = i + 1;
    float A2 = AG * T;
    if (VM2 > A2) s.ISUPER = 1;
    float D = machgap(s, VM2, A2);
    float G = ((1.0f + VT2 / A2) * s.GSIN[i] + s.GTAN[i]) * (s.SINA[i] / D) + s.GCOS[i];
    float VP = (t.PT0[i] + ((G * DS + 1.0f) + (s.GALF[i] / D) * DALPHA)) * VMi;
    VP = VP + (s.DP0[i] * (s.GPRS[i] * T) + t.PSW[i]) / VMi;
    if (VP < floor) return marchend::raise;

    VM2 = VP * VP;
    VT2 = t.VT2[n];
    T = statictemperature(s, VT2, VM2, n);
    if (T <= 0.0f) return VP < 0.0f ? marchend::raise : marchend::lower;
    A2 = AG * T;
    if (VM2 > A2) s.ISUPER = 1;
    D = machgap(s, VM2, A2);
    G = ((1.0f + VT2 / A2) * s.GSIN[n] + s.GTAN[n]) * (s.SINA[n] / D) + s.GCOS[n];
    float VC = (t.CT0[i] + (G * DS + (s.GALF[n] / D) * DALPHA)) * VP + VMi;
    VC = VC + (s.DP0[i] * (s.GPRS[n] * T) + t.CSW[i]) / VP;
    if (VC < floor) return marchend::raise;

    const float VMn = (VP + VC) / 2.0f;
    s.VM[n] = VMn;
    VM2 = VMn * VMn;
    T = statictemperature(s, VT2, VM2, n);
    if (T <= 0.0f) return VMn < 0.0f ? marchend::raise : marchend::lower;
    if (VMn < 0.0f) return marchend::raise;
    const float F2 = s.WGT[n] * (portable::pow(T / s.T0[n], s.RHOEXP) * VMn);
    s.FLOW = s.FLOW + (F1 + F2) / 2.0f;
    s.PSINEW[n] = s.FLOW / st.ZMSFL;
    F1 = F2;
    VMi = VMn;
  }
  return marchend::complete;
}

void extremes(solution& s) {
  s.FMAX = larger(s.FMAX, s.FLOW);
  s.FMIN = smaller(s.FMIN, s.FLOW);
  if (!(s.VMAX > unset)) s.VMAX = s.VSUBM;
  if (!(s.VMIN > unset)) s.VMIN = s.VSUBM;
  s.VMAX = larger(s.VMAX, s.VSUBM);
  s.VMIN = smaller(s.VMIN, s.VSUBM);
}

// The marches of one pass, driven by the root search and broken by restarts.
// False when the station cannot be solved.
bool search(Run& run, const passterms& t) {
  const station& st = run.st;
  solution& s = run.sol;
  s.ICONT = 1;
  for (;;) {
    const marchend end = march(st, s, t);
    if (end != marchend::complete) {
      if (end == marchend::raise) {
        s.VSUBM = s.VSUBM + s.DV * 0.501f;
        ++s.NADD;
      } else {
        s.VSUBM = s.VSUBM + s.DV * (-0.499f);
        ++s.NSUB;
      }
      if (s.NTOT > marchlimit) return false;
      s.ICONT = 1;
      continue;
    }
    if (s.ICONT > 5 && std::fabs(st.ZMSFL - s.FLOW) <= st.ZMSFL * TOL) return true;
    extremes(s);
    contin(run.cont, s.VSUBM, s.FLOW, s.ICONT, s.KROOT, st.ZMSFL, s.DV);
    if (s.VSUBM == 0.0f) return false;
    if (s.ICONT <= 9) continue;
    return s.ICONT == 10;  // choked: solved at the last march
  }
}

// Largest change of the stream function over the pass; the new one replaces it.
void newstreamfunction(solution& s) {
  float change = 0.0f;
  for (int p = 1; p < npoints; ++p) {
    change = larger(change, std::fabs(s.PSINEW[p] - s.PSI[p]));
    s.PSI[p] = s.PSINEW[p];
  }
  s.DELPSI = change;
}

void pointresults(const station& st, solution& s) {
  for (int p = 0; p < npoints; ++p) {
    const float VT = s.LAMBDA[p] / s.R[p];
    const float VSQ = square(VT) + square(s.VM[p]);
    s.V[p] = std::sqrt(VSQ);
    s.VVCR[p] = s.V[p] / std::sqrt(s.T0[p] * s.VCRSQF);
    s.BETA[p] = 180.0f * (portable::atan2(VT, s.VM[p]) / pi);
    s.PS[p] = portable::pow(1.0f + ((VSQ / (-2.0f)) / s.CP) / s.T0[p], st.GAM * s.RHOEXP) * totalpressure(st, s, p);
  }
}

bool stationslot(const casestate& cs) { return cs.NSTA >= 1 && cs.NSTA <= maxstations; }

// Hub and shroud rows of a solved station; its distance runs from the ends of
// the last solved station of the case.
void storerows(const station& st, const solution& s, casestate& cs) {
  if (!stationslot(cs)) return;
  const int row = cs.NSTA - 1;
  float hubdistance = 0.0f;
  float tipdistance = 0.0f;
  if (cs.havelast && row > 0) {
    hubdistance = cs.hub[row - 1].v[0] + std::sqrt(square(st.ZHUB - cs.lastZHUB) + square(st.RHUB - cs.lastRHUB));
    tipdistance = cs.shroud[row - 1].v[0] + std::sqrt(square(st.ZTIP - cs.lastZTIP) + square(st.RTIP - cs.lastRTIP));
  }
  cs.havelast = true;
  cs.lastRHUB = st.RHUB;
  cs.lastRTIP = st.RTIP;
  cs.lastZHUB = st.ZHUB;
  cs.lastZTIP = st.ZTIP;
  const int h = 0;
  const int e = npoints - 1;
  cs.hub[row] = {{hubdistance, s.V[h], s.VVCR[h], s.VM[h], s.BETA[h], s.PS[h]}};
  cs.shroud[row] = {{tipdistance, s.V[e], s.VVCR[e], s.VM[e], s.BETA[e], s.PS[e]}};
}

// A failed station's rows carry the distance of the row before and no values.
void storefailedrows(casestate& cs) {
  if (!stationslot(cs)) return;
  const int row = cs.NSTA - 1;
  const float hubdistance = row > 0 ? cs.hub[row - 1].v[0] : 0.0f;
  const float tipdistance = row > 0 ? cs.shroud[row - 1].v[0] : 0.0f;
  cs.hub[row] = {{hubdistance, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
  cs.shroud[row] = {{tipdistance, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
}

}  // namespace

float machgap(solution& s, float VM2, float A2) {
  float D = 1.0f - VM2 / A2;
  if (!(std::fabs(D) > sband)) {
    s.ISONIC = 1;
    D = sband;
  }
  return D;
}

void solvestation(Run& run) {
  station& st = run.st;
  solution& s = run.sol;
  splinefit fit;
  passterms terms;
  setup(st, s);
  for (;;) {
    ++s.passes;
    interpolate(run, fit);
    coefficients(st, s, terms);
    if (!search(run, terms)) {
      failuresummary(run);
      storefailedrows(run.cs);
      return;
    }
    if (st.LSFR != 0) {
      s.DELPSI = 0.0f;
      break;
    }
    newstreamfunction(s);
    if (!(s.DELPSI > TOL && s.NTOT <= marchlimit)) break;
  }
  s.solved = true;
  stationheader(run);
  pointresults(st, s);
  storerows(st, s, run.cs);
  pointtable(run);
}

}  // namespace velmor
