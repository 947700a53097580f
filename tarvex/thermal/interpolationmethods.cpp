// Table lookups of the material properties and of the time histories.
#include "tarvex/thermal/interpolationmethods.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "format/write.h"
#include "tarvex/state/run.h"

namespace tarvex {

namespace {

constexpr format::Format outoforder{
    "(' Table below out of order for ftlup  at position ',       I5,/' x table is stored in location ', "
    "I6//(8G15.8))"};

// The table report and the end of the run. position is the entry that broke the
// order (or n+1 when the three-point mode meets a two-entry table).
[[noreturn]] void tablereport(format::Units& units, std::int32_t position, int n, const double* xtab,
                              const double* ytab) {
  format::write(units, uout, outoforder,
                {position, position, format::Arg::array(xtab, n), format::Arg::array(ytab, n)});
  // The text takes 46 of the 64 characters and a 32-bit integer at most 11, so the number fits.
  // The view below is given its length, so no terminator is needed after the digits.
  char why[64] = "a table is out of order for ftlup at position ";
  const std::size_t at = std::strlen(why);
  const auto end = std::to_chars(why + at, why + sizeof why, position).ptr;
  units.stop(std::string_view(why, static_cast<std::size_t>(end - why)));
}

// The first position at which the abscissae stop being strictly monotonic, or 0.
int disorder(int n, const double* xt) {
  // The first step sets the direction. The negated tests also catch a NaN, and an equal first pair
  // falls to the second branch and is reported at 2; abscissae 1, 2, 2 give 3. At least two
  // entries are needed.
  if (xt[1] - xt[0] > 0) {
    for (int j = 2; j <= n; ++j)
      if (!(xt[j - 1] - xt[j - 2] > 0)) return j;
  } else {
    for (int j = 2; j <= n; ++j)
      if (!(xt[j - 1] - xt[j - 2] < 0)) return j;
  }
  return 0;
}

}  // namespace

double ftlup(format::Units& units, double x, int m, int n, const double* xtab, const double* ytab) {
  tableorder unchecked;
  return ftlup(units, x, m, n, xtab, ytab, unchecked);
}

double ftlup(format::Units& units, double x, int m, int n, const double* xtab, const double* ytab, tableorder& order) {
  auto xt = [xtab](int i) { return xtab[i - 1]; };
  auto yt = [ytab](int i) { return ytab[i - 1]; };

  if (m == 0) format::write_list(units, uout, {"ftlup entered with m=0"});
  // The check runs once per order object, so each table needs its own, and a table changed later
  // needs a fresh one.
  if (n > 1 && !order.checked) {
    int j = disorder(n, xtab);
    if (j != 0) tablereport(units, j, n, xtab, ytab);
    order.checked = true;
    order.rising = xt(2) - xt(1) > 0;
    order.tame = true;
    for (int i = 1; i <= n; ++i) order.tame = order.tame && linear::tame(xt(i));
  }
  if (n <= 1 || m == 0) return yt(1);

  const int i = linear::interval(x, n, xtab);
  if (m != 2 && m != -2) return linear::interpolate(x, i, xtab, ytab);

  // Three points cannot be had from two entries, so the run ends here with position 3.
  if (n == 2) tablereport(units, n + 1, n, xtab, ytab);

  // Three points: the interval and whichever outer neighbour lies nearer to x.
  int k;
  if (i == n - 1) {
    k = i - 1;
  } else if (i == 1) {
    k = 1;
  } else {
    // Multiplying by d, which has the table's direction, makes both distances positive for falling
    // tables too. For 8, 4, 2, 1 and x = 3, i is 2 and the test is 4 > 10, so k = 2 and the points
    // are 4, 2, 1. A tie also takes the later neighbour.
    double d = xt(i + 1) - xt(i);
    k = (xt(i + 2) - x) * d > (x - xt(i - 1)) * d ? i - 1 : i;
  }
  // Two straight lines through neighbouring pairs, evaluated at x, are blended into the parabola.
  // With y = x * x at 1, 2, 4 and x = 3: v1 = 7, v2 = 10, and (7 + 20) / 3 = 9.
  double a1 = xt(k) - x;
  double a2 = xt(k + 1) - x;
  double a3 = xt(k + 2) - x;
  double v1 = (yt(k) * a2 - yt(k + 1) * a1) / (xt(k + 1) - xt(k));
  double v2 = (yt(k + 1) * a3 - yt(k + 2) * a2) / (xt(k + 2) - xt(k + 1));
  return (v1 * a3 - v2 * a1) / (xt(k + 2) - xt(k));
}

void prepare(twowaytable& table, const double* xtab, const double* ytab, const double* ztab, int ntot, int nz) {
  table = twowaytable{};
  table.prepared = true;
  // The abscissae a lookup reads: the whole table, or the shared block.
  const int nx = nz <= 1 ? ntot : ntot / nz;
  if (nx < 2) return;
  auto plain = [](const double* v, int n) {
    for (int i = 0; i < n; ++i)
      if (!std::isfinite(v[i]) || (i > 0 && !(v[i - 1] < v[i]))) return false;
    return true;
  };
  auto tame = [](const double* v, int n) {
    for (int i = 0; i < n; ++i)
      if (!linear::tame(v[i])) return false;
    return true;
  };
  // Plain means finite and strictly rising. Only the first nx abscissae are tested, so plainx
  // tells nothing about later blocks that have their own.
  table.plainx = plain(xtab, nx);
  table.plainz = nz > 1 && plain(ztab, nz);
  bool zero = tame(xtab, nx) && (nz <= 1 || tame(ztab, nz));
  for (int i = 0; i < ntot && zero; ++i) zero = ytab[i] == 0;
  table.zero = zero;
}

double lagran(double x, const double* xtab, const double* ytab, int n) {
  double y = 0;
  for (int i = 0; i < n; ++i) {
    double term = ytab[i];
    for (int j = 0; j < n; ++j) {
      // A zero den is the point itself, but also a repeated abscissa: both entries would then
      // count in full, which is why disser tries to keep its window off jumps.
      double den = xtab[i] - xtab[j];
      if (den != 0) term = term * ((x - xtab[j]) / den);
    }
    y = y + term;
  }
  return y;
}

int disser(double x, const double* tab, int l, int mcount, int k) {
  auto t = [tab](int i) { return tab[i - 1]; };
  // The window has p = k + 1 entries, h of them before the first entry that reaches x. With k = 1
  // and entries 1 to 6, x = 3.4 stops at j = 4 and gives the window 3, 4.
  const int p = k + 1;
  const int h = p / 2;
  const int g = p - h;
  int istart;
  if (mcount == p) {
    istart = l;
  } else {
    // This bound leaves g entries after j, so the jump test, which reads one entry past the
    // window, stays in the block.
    const int last = l + mcount - g - 1;
    int j = l + h;
    while (j <= last && !(t(j) >= x)) ++j;
    if (j > last) {
      istart = l + mcount - p;
    } else {
      const int i1 = j - h;
      istart = i1;
      for (int i = i1; i <= i1 + k; ++i) {
        if (t(i) == t(i + 1)) {
          // A window across a jump moves wholly to the side where x lies, and x on the jump takes
          // the earlier side: for 1, 2, 2, 3 with k = 1, x = 2 gives entries 1 and 2.
          istart = t(i) < x ? i + 1 : i - k;
          break;
        }
      }
    }
  }
  // A jump at the start of the block (or a block shorter than the window) would
  // put the window before the block's first entry.
  return istart < l ? l : istart;
}

// The tens digit is the order in x and the units digit the order in z: -112 gives sign 1, hundreds
// 1, kx 1, kz 2.
Code uns(int code) {
  Code c;
  c.sign = code > 0 ? 0 : 1;
  int v = code < 0 ? -code : code;
  if (v >= 100) {
    c.hundreds = 1;
    v = v - 100;
  }
  c.kx = v / 10;
  c.kz = v - 10 * (v / 10);
  return c;
}

double discot(double x, double z, const double* xtab, const double* ytab, const double* ztab, int code, int ntot,
              int nz) {
  const Code c = uns(code);
  if (nz <= 1) {
    int i = disser(x, xtab, 1, ntot, c.kx);
    return lagran(x, xtab + (i - 1), ytab + (i - 1), c.kx + 1);
  }
  double zz = z;
  // Only the upper end of z is held; a z below the table, or an x outside it, is extrapolated by
  // the polynomial.
  if (c.hundreds == 1 && zz > ztab[nz - 1]) zz = ztab[nz - 1];
  const int iz = disser(zz, ztab, 1, nz, c.kz);
  const int nper = ntot / nz;

  int ix = 0;
  if (c.sign == 0) ix = disser(x, xtab, 1, nper, c.kx);
  double w[8];
  for (int k = 1; k <= c.kz + 1; ++k) {
    const int j = iz + k - 1;
    // With ntot = 12 and nz = 3, block j = 2 has offset 4 and holds entries 5 to 8. Shared
    // abscissae need the offset on ytab alone; otherwise disser searches the block itself and its
    // index already includes it.
    const int offset = (j - 1) * nper;
    if (c.sign == 0) {
      w[k - 1] = lagran(x, xtab + (ix - 1), ytab + (ix - 1 + offset), c.kx + 1);
    } else {
      int i = disser(x, xtab, offset + 1, nper, c.kx);
      w[k - 1] = lagran(x, xtab + (i - 1), ytab + (i - 1), c.kx + 1);
    }
  }
  return lagran(zz, ztab + (iz - 1), w, c.kz + 1);
}

}  // namespace tarvex
