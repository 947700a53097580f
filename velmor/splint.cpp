#include "velmor/splint.h"

#include <cmath>
#include <string>

#include "format/text.h"
#include "format/write.h"

namespace velmor {
namespace {

constexpr format::Format counterrorfmt{"('SPLINT ERROR -- NUMBER OF SPLINE POINTS GIVEN  LESS THAN TWO')"};
constexpr format::Format dumpfmt{"(//17X,18HNUMBER OF POINTS =,I4//17X,8HX  ARRAY,6X,8HY  ARRAY/(17X,2G13.5))"};

constexpr float EL = 0.5f;
constexpr float ER = 0.5f;

// N, then the pairs X(1), Y(1), ..., X(N), Y(N).
void pointdump(format::Units& units, int out, const float* X, const float* Y, std::int32_t N) {
  float pairs[2 * maxknots];
  const int n = N < 0 ? 0 : N;
  for (int i = 0; i < n; ++i) {
    pairs[2 * i] = X[i];
    pairs[2 * i + 1] = Y[i];
  }
  format::write(units, out, dumpfmt, {N, format::Arg::array(pairs, 2 * n)});
}

// Why a run stops at the point error, for the caller of the run.
constexpr std::string_view splinepoints = "SPLINT ERROR -- adjacent points duplicate, out of sequence or undefined";

void pointerror(format::Units& units, int out, const float* X, const float* Y, std::int32_t N) {
  format::write_list(units, out, {"SPLINT ERROR -- ONE OF THREE POSSIBLE CAUSES"});
  format::write_list(units, out, {"   ADJACENT X POINTS ARE DUPLICATES OF EACH OTHER"});
  format::write_list(units, out, {"   SOME X POINTS ARE OUT OF SEQUENCE"});
  format::write_list(units, out, {"   SOME X POINTS ARE UNDEFINED"});
  pointdump(units, out, X, Y, N);
}

// Knots, values and second derivatives indexed from 1, as the formulas write them.
struct knots {
  const splinefit& f;
  float X(int i) const { return f.X[i - 1]; }
  float Y(int i) const { return f.Y[i - 1]; }
  float M(int i) const { return f.M[i - 1]; }
};

// Slope and second derivative of the cubic of interval (j-1, j) at x.
void derivatives(const knots& k, int j, float x, float& YP, float& YPP) {
  const float H = k.X(j) - k.X(j - 1);
  const float a = k.X(j) - x;
  const float c = k.X(j - 1) - x;
  YP = (((k.M(j - 1) * (a * a)) / (-2.0f)) / H + ((k.M(j) * (c * c)) / 2.0f) / H + (k.Y(j) - k.Y(j - 1)) / H) +
       ((k.M(j) - k.M(j - 1)) * H) / (-6.0f);
  YPP = k.M(j) - (k.M(j) - k.M(j - 1)) * (a / H);
}

// Value, slope and second derivative of the cubic of interval (j-1, j) at x.
void cubic(const knots& k, int j, float x, float& YV, float& YP, float& YPP) {
  const float H = k.X(j) - k.X(j - 1);
  const float a = k.X(j) - x;
  const float b = x - k.X(j - 1);
  YV = a * (k.Y(j - 1) / H - (k.M(j - 1) * H) / 6.0f) +
       (((k.M(j - 1) * ((a * a) * a)) / 6.0f) / H + ((k.M(j) * ((b * b) * b)) / 6.0f) / H +
        b * (k.Y(j) / H - (k.M(j) * H) / 6.0f));
  derivatives(k, j, x, YP, YPP);
}

void evaluate(const splinefit& f, float x, float& YV, float& YP, float& YPP) {
  const knots k{f};
  const int N = f.N;
  if (std::fabs(x - k.X(1)) < f.TOL) {
    YV = k.Y(1);
    derivatives(k, 2, x, YP, YPP);
    return;
  }
  if (x <= (k.X(1) + k.X(1)) - k.X(2)) {
    // Straight on from the value and slope of the first cubic at X(1) - H.
    const float H = k.X(2) - k.X(1);
    const float YE = (H * H * k.M(1) + (k.Y(1) + k.Y(1))) - k.Y(2);
    YP = ((k.M(1) * 7.0f) / (-6.0f)) * H + (k.Y(2) - k.Y(1)) / H;
    YV = ((x - k.X(1)) + H) * YP + YE;
    YPP = 0.0f;
    return;
  }
  for (int j = 2;; ++j) {
    if (std::fabs(x - k.X(j)) < f.TOL) {
      YV = k.Y(j);
      derivatives(k, j, x, YP, YPP);
      return;
    }
    if (x <= k.X(j)) return cubic(k, j, x, YV, YP, YPP);
    if (j < N) continue;
    if (x < (k.X(N) + k.X(N)) - k.X(N - 1)) return cubic(k, N, x, YV, YP, YPP);
    // Straight on from the value and slope of the last cubic at X(N) + H.
    const float H = k.X(N) - k.X(N - 1);
    const float YE = (H * H * k.M(N) + (k.Y(N) + k.Y(N))) - k.Y(N - 1);
    YP = ((k.M(N) * 7.0f) / 6.0f) * H + (k.Y(N) - k.Y(N - 1)) / H;
    YV = ((x - k.X(N)) - H) * YP + YE;
    YPP = 0.0f;
    return;
  }
}

}  // namespace

void splint(format::Units& units, int out, splinefit& fit, const float* X, const float* Y, std::int32_t N,
            const float* XI, std::int32_t NI, float* YI, float* YPI, float* YPPI) {
  if (N < 2) {
    format::write(units, out, counterrorfmt);
    pointdump(units, out, X, Y, N);
    units.stop("SPLINT ERROR -- NUMBER OF SPLINE POINTS GIVEN  LESS THAN TWO");
  }
  if (N > maxknots) {
    units.fail(out, format::cat("splint: ", N, " spline points exceed the storage of 100"));
  }
  fit.N = N;
  for (int i = 0; i < N; ++i) {
    fit.X[i] = X[i];
    fit.Y[i] = Y[i];
  }
  fit.TOL = 1.0E-5f * (std::fabs(X[N - 1] - X[0]) / static_cast<float>(N));
  float H = X[1] - X[0];
  if (H == 0.0f) {
    pointerror(units, out, X, Y, N);
    units.stop(splinepoints);
  }
  // Forward sweep of the tridiagonal system for the second derivatives.
  float W[maxknots];
  float Z[maxknots];
  W[0] = -EL;
  Z[0] = 0.0f;
  for (int i = 1; i < N - 1; ++i) {
    const float HP = H;
    H = X[i + 1] - X[i];
    if (HP * H == 0.0f) {
      pointerror(units, out, X, Y, N);
      units.stop(splinepoints);
    }
    if (HP * H < 0.0f) fit.outofsequence = true;
    const float DEN = (HP + H) + (HP + H) - W[i - 1] * HP;
    W[i] = H / DEN;
    const float D = (Y[i + 1] - Y[i]) / H - (Y[i] - Y[i - 1]) / HP;
    Z[i] = (D * 6.0f - Z[i - 1] * HP) / DEN;
  }
  float* M = fit.M;
  M[N - 1] = (Z[N - 2] * ER) / (1.0f + W[N - 2] * ER);
  for (int i = N - 2; i >= 0; --i) M[i] = Z[i] - M[i + 1] * W[i];
  splent(units, out, fit, XI, NI, YI, YPI, YPPI);
}

void splent(format::Units& units, int out, splinefit& fit, const float* XI, std::int32_t NI, float* YI, float* YPI,
            float* YPPI) {
  if (NI < 1 || fit.N < 2) return;  // nothing to evaluate, or nothing fitted yet
  for (int k = 0; k < NI; ++k) evaluate(fit, XI[k], YI[k], YPI[k], YPPI[k]);
  if (fit.outofsequence) {
    pointerror(units, out, fit.X, fit.Y, fit.N);
    fit.outofsequence = false;
  }
}

}  // namespace velmor
