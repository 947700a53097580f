#include "velmor/contin.h"

#include <cmath>

#include "velmor/minmax.h"

namespace velmor {
namespace {

constexpr std::int32_t maxcalls = 100;
constexpr float tiny = 1.0E-8f;

// The bracket moves one step left of its left point; the next value is the new
// left point.
void shiftdown(continstate& s, float& X, std::int32_t& ICONT, float DX) {
  ICONT = 5;
  X = (s.X1 - DX) + s.XS;
  const float d = X - s.XS;
  s.XS = X;
  s.Y3 = s.Y2;
  s.X3 = s.X2 - d;
  s.Y2 = s.Y1;
  s.X2 = s.X1 - d;
}

// The bracket moves one step right of its right point; the next value is the new
// right point.
void shiftup(continstate& s, float& X, std::int32_t& ICONT, float DX) {
  ICONT = 4;
  X = (s.X3 + DX) + s.XS;
  const float d = X - s.XS;
  s.XS = X;
  s.Y1 = s.Y2;
  s.X1 = s.X2 - d;
  s.Y2 = s.Y3;
  s.X2 = s.X3 - d;
}

// Fits the parabola through the bracket and returns its root (state 6), its
// vertex (state 7) or a shifted bracket point (states 4 and 5).
void fit(continstate& s, float& X, std::int32_t& ICONT, std::int32_t K, float YT, float DX) {
  const float M = smaller(smaller(s.Y1, s.Y2), s.Y3);
  if (M > YT) {
    if (K == 1) return shiftdown(s, X, ICONT, DX);
    if (K == 2) return shiftup(s, X, ICONT, DX);
  }
  ICONT = 6;
  const float XP[3] = {s.X1, s.X2, s.X3};
  const float YP[3] = {s.Y1, s.Y2, s.Y3};
  float QA = 0.0f, QB = 0.0f, QC = 0.0f;
  pabc(XP, YP, QA, QB, QC);
  const float QD = QC - YT;
  const float DISC = QD * (QA * (-4.0f)) + QB * QB;
  if (DISC < 0.0f) {
    X = (QB / (-2.0f)) / QA;
    ICONT = 7;
    if (X < s.X1) return shiftdown(s, X, ICONT, DX);
    if (X > s.X3) return shiftup(s, X, ICONT, DX);
    X = X + s.XS;
    return;
  }
  if (QB * QB >= std::fabs((QA * 400.0f) * QD)) {
    // Nearly straight over the root: -(QD/QB)*(1 + E + 2E^2).
    if (K == 2 && QB > 0.0f) return shiftup(s, X, ICONT, DX);
    float E = ((QA / QB) * QD) / QB;
    if (std::fabs(E) <= tiny) E = 0.0f;
    X = -((QD / QB) * (E * E + E * E + (E + 1.0f)));
  } else {
    const float root = std::sqrt(DISC);
    X = -QB - std::copysign(root, QB);
    // The root where the parabola rises, 2*QA*x + QB = +sqrt(DISC), whichever
    // way it bends (below choking the mass flow is concave in VSUBM).
    if (K == 1 && s.Y3 > s.Y1) X = root - QB;
    if (K == 2 && QA < 0.0f) X = -QB - root;
    X = (X / 2.0f) / QA;
  }
  if (X > s.X3) return shiftup(s, X, ICONT, DX);
  if (X < s.X1) return shiftdown(s, X, ICONT, DX);
  X = X + s.XS;
}

}  // namespace

void pabc(const float (&XP)[3], const float (&YP)[3], float& QA, float& QB, float& QC) {
  const float d = XP[2] - XP[0];
  const float s = (YP[1] - YP[0]) / (XP[1] - XP[0]);
  QA = ((YP[0] + (d * s - YP[2])) / d) / (XP[1] - XP[2]);
  QB = s - (XP[0] + XP[1]) * QA;
  QC = (YP[0] - QB * XP[0]) - QA * (XP[0] * XP[0]);
}

void contin(continstate& s, float& X, float Y, std::int32_t& ICONT, std::int32_t K, float YT, float DX) {
  ++s.calls;
  if (ICONT != 1 && s.calls > maxcalls) {
    ICONT = 11;
    return;
  }
  switch (ICONT) {
    case 2:
      ICONT = 4;
      s.Y2 = Y;
      s.X2 = X - s.XS;
      X = X + DX;
      return;
    case 3:
      ICONT = 5;
      s.Y2 = Y;
      s.X2 = X - s.XS;
      X = X - DX;
      return;
    case 4:
      s.Y3 = Y;
      s.X3 = X - s.XS;
      return fit(s, X, ICONT, K, YT, DX);
    case 5:
      s.Y1 = Y;
      s.X1 = X - s.XS;
      return fit(s, X, ICONT, K, YT, DX);
    case 7:
      if (!(Y >= YT)) {
        ICONT = 10;
        return;
      }
      [[fallthrough]];
    case 6:
      if (X - s.XS > s.X3) return shiftup(s, X, ICONT, DX);
      if (X - s.XS < s.X1) return shiftdown(s, X, ICONT, DX);
      s.Y2 = Y;
      s.X2 = X - s.XS;
      return fit(s, X, ICONT, K, YT, DX);
    default:
      // 1, or any state the search does not know: a new search at X.
      s.calls = 1;
      s.XS = X;
      if (Y > YT && K == 1) {
        ICONT = 3;
        s.Y3 = Y;
        s.X3 = 0.0f;
        X = X - DX;
      } else {
        ICONT = 2;
        s.Y1 = Y;
        s.X1 = 0.0f;
        X = X + DX;
      }
      return;
  }
}

}  // namespace velmor
