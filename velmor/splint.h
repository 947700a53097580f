// Interpolating cubic spline whose end second derivatives are half those at the
// neighbouring knots; beyond the table the end cubic is continued for one
// interval, then a straight line.
#pragma once

#include <cstdint>

#include "format/units.h"

namespace velmor {

inline constexpr int maxknots = 100;

// The last fit: knots, values and second derivatives, for splent.
struct splinefit {
  std::int32_t N = 0;
  float TOL = 0.0f;  // abscissae closer than this are taken as equal
  float X[maxknots] = {}, Y[maxknots] = {}, M[maxknots] = {};
  bool outofsequence = false;  // reported after the next evaluation
};

// Fits the spline through (X(i), Y(i)), i = 1..N, into fit and evaluates it at
// XI(1..NI): values YI, slopes YPI, second derivatives YPPI. Errors are reported
// on unit out; a count below two or a repeated abscissa ends the run.
void splint(format::Units& units, int out, splinefit& fit, const float* X, const float* Y, std::int32_t N,
            const float* XI, std::int32_t NI, float* YI, float* YPI, float* YPPI);

// Evaluates the last fit at XI(1..NI) without fitting again.
void splent(format::Units& units, int out, splinefit& fit, const float* XI, std::int32_t NI, float* YI, float* YPI,
            float* YPPI);

}  // namespace velmor
