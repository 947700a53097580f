// Table lookup and interpolation. Tables are passed as pointers to their first
// entry and addressed from 1: position i of a table is p[i - 1].
#pragma once

#include <bit>
#include <cstdint>

#include "format/units.h"
#include "tarvex/state/routinestate.h"

namespace tarvex {

// One-variable table xtab(1..n), ytab(1..n) at x. Mode m: 1 (or any value other
// than 0 and +-2) linear, +-2 three-point, 0 the first ordinate after a warning
// on unit 6. The abscissae must be strictly monotonic: otherwise (and for the
// three-point mode with n = 2) the table is reported on unit 6 and the run ends.
// The order is checked at the table's first lookup in a case and remembered in
// `order`, which the case start clears (tables do not change within a case);
// without it, at every lookup.
double ftlup(format::Units& units, double x, int m, int n, const double* xtab, const double* ytab, tableorder& order);
double ftlup(format::Units& units, double x, int m, int n, const double* xtab, const double* ytab);

// Two-variable table at (x, z): ztab(1..nz) the second variable, ytab(1..ntot)
// nz blocks of ntot/nz ordinates. code: sign > 0 one shared block of x values,
// <= 0 one block per z value laid out like ytab (xtab then holds ntot values);
// hundreds digit 1 holds z at ztab(nz) from above; tens digit the order in x,
// units digit the order in z (at most 7). With nz <= 1 the table is the single
// block xtab(1..ntot), ytab(1..ntot).
double discot(double x, double z, const double* xtab, const double* ytab, const double* ztab, int code, int ntot,
              int nz);

// The polynomial through (xtab(i), ytab(i)), i = 1..n, at x; points that share an
// abscissa drop out of each other's factors.
double lagran(double x, const double* xtab, const double* ytab, int n);

// First position of the window of k+1 entries for x in the block tab(l..l+mcount-1)
// (positions counted from 1 in tab). The window does not straddle a repeated
// value (a jump) and never starts before the block.
int disser(double x, const double* tab, int l, int mcount, int k);

struct Code {
  int hundreds = 0;  // 1: hold z at the last table value from above
  int kx = 0;        // order of interpolation in x
  int kz = 0;        // order of interpolation in z
  int sign = 0;      // 0 for a positive code, 1 otherwise
};
Code uns(int code);

// ---- the direct paths ----------------------------------------------------------
// The linear cases, which every table of the programs but a three-point ftlup
// takes, written out: the same operations in the same order as the general
// routines, so the same results. The short paths below them also skip what a
// table's first lookup in a case has shown to be decided (tableorder,
// twowaytable): the searches then count entries instead of walking, and the
// factors of lagran that are never left out are formed without their tests.

namespace linear {

// disser with k = 1: the entry before the first one >= x, inside the block and
// off a jump.
inline int window(double x, const double* tab, int l, int mcount) {
  auto t = [tab](int i) { return tab[i - 1]; };
  int istart;
  if (mcount == 2) {
    istart = l;
  } else {
    const int last = l + mcount - 2;
    int j = l + 1;
    while (j <= last && !(t(j) >= x)) ++j;
    if (j > last) {
      istart = l + mcount - 2;
    } else {
      const int i1 = j - 1;
      istart = i1;
      for (int i = i1; i <= i1 + 1; ++i) {
        if (t(i) == t(i + 1)) {
          istart = t(i) < x ? i + 1 : i - 1;
          break;
        }
      }
    }
  }
  return istart < l ? l : istart;
}

// lagran with n = 2, each of its factors and sums as the loop forms them.
inline double line(double x, const double* xt, const double* yt) {
  double t0 = yt[0];
  double den = xt[0] - xt[0];
  if (den != 0) t0 = t0 * ((x - xt[0]) / den);
  den = xt[0] - xt[1];
  if (den != 0) t0 = t0 * ((x - xt[1]) / den);
  double y = 0;
  y = y + t0;
  double t1 = yt[1];
  den = xt[1] - xt[0];
  if (den != 0) t1 = t1 * ((x - xt[0]) / den);
  den = xt[1] - xt[1];
  if (den != 0) t1 = t1 * ((x - xt[1]) / den);
  return y + t1;
}

// discot with code 11.
inline double discot11(double x, double z, const double* xtab, const double* ytab, const double* ztab, int ntot,
                       int nz) {
  if (nz <= 1) {
    const int i = window(x, xtab, 1, ntot);
    return line(x, xtab + (i - 1), ytab + (i - 1));
  }
  const int iz = window(z, ztab, 1, nz);
  const int nper = ntot / nz;
  const int ix = window(x, xtab, 1, nper);
  double w[2];
  for (int k = 1; k <= 2; ++k) {
    const int offset = (iz + k - 2) * nper;
    w[k - 1] = line(x, xtab + (ix - 1), ytab + (ix - 1 + offset));
  }
  return line(z, ztab + (iz - 1), w);
}

// ftlup's search (n > 1): the interval i, i+1 that holds x, or the end
// interval nearest to it.
inline int interval(double x, int n, const double* xtab) {
  auto xt = [xtab](int i) { return xtab[i - 1]; };
  int i = 1;
  if ((xt(i) - x) * (xt(i + 1) - x) > 0) {
    int step = (xt(i + 1) - xt(i)) * (x - xt(i)) > 0 ? 1 : -1;
    while (!(i + step <= 0 || i + step >= n)) {
      i += step;
      if (!((xt(i) - x) * (xt(i + 1) - x) > 0)) break;
    }
  }
  return i;
}

// ftlup's linear interpolation in interval i.
inline double interpolate(double x, int i, const double* xtab, const double* ytab) {
  auto xt = [xtab](int k) { return xtab[k - 1]; };
  auto yt = [ytab](int k) { return ytab[k - 1]; };
  return (yt(i) * (xt(i + 1) - x) - yt(i + 1) * (xt(i) - x)) / (xt(i + 1) - xt(i));
}

// ftlup in a linear mode (m not 0, +-2) on a table of n > 1 entries whose order
// has been checked.
inline double ftlup(double x, int n, const double* xtab, const double* ytab) {
  return interpolate(x, interval(x, n, xtab), xtab, ytab);
}

// ---- the short paths

// 0, or a magnitude in [2^-400, 2^400]. The difference of two tame numbers is
// 0 exactly when they are equal and otherwise of a magnitude in [2^-452,
// 2^401] with its exact sign, so the product of two such differences neither
// underflows nor overflows: each test of ftlup's search on tame numbers is the
// comparison it stands for.
inline bool tame(double v) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v) << 1;  // without the sign
  constexpr std::uint64_t low = std::uint64_t{1023 - 400} << 53, high = std::uint64_t{1023 + 400} << 53;
  return bits == 0 || (bits >= low && bits <= high);
}

// interval() on a strictly monotonic table of tame abscissae at a tame x: the
// first interval whose far end is not beyond x (the last one if none is), so
// 1 + the number of inner abscissae that x lies beyond. hint: the interval of
// a nearby x, taken when it is that one (x beyond its near end, not beyond its
// far end).
inline int counted(double x, int n, const double* xtab, bool rising, int hint = 1) {
  auto beyond = [x, xtab, rising](int j) { return rising ? xtab[j - 1] < x : xtab[j - 1] > x; };
  if ((hint == 1 || beyond(hint)) && (hint == n - 1 || !beyond(hint + 1))) return hint;
  int i = 1;
  for (int j = 2; j <= n - 1; ++j) i += beyond(j);
  return i;
}

// window() on a block of finite, strictly increasing values (no jump): the
// first entry >= x is the one after the entries that are not, whatever x
// (not a number is >= none), and the window starts before it. hint: the
// window of a nearby x, as above.
inline int counted(double x, const double* tab, int l, int mcount, int hint) {
  auto below = [x, tab](int j) { return !(tab[j - 1] >= x); };
  const int last = l + mcount - 2;
  if ((hint == l || below(hint)) && (hint == last || !below(hint + 1))) return hint;
  int istart = l;
  for (int j = l + 1; j <= last; ++j) istart += below(j);
  return istart;
}
inline int counted(double x, const double* tab, int l, int mcount) { return counted(x, tab, l, mcount, l); }

// line() on two finite, different abscissae: lagran drops only the factors
// of each point with itself. The factors depend on the abscissae alone, so
// tables that share them share the factors.
struct factors {
  double f0, f1;
};
inline factors plainfactors(double x, const double* xt) {
  return {(x - xt[1]) / (xt[0] - xt[1]), (x - xt[0]) / (xt[1] - xt[0])};
}
inline double plainline(const factors& f, const double* yt) {
  const double t0 = yt[0] * f.f0;
  double y = 0;
  y = y + t0;
  const double t1 = yt[1] * f.f1;
  return y + t1;
}
inline double plainline(double x, const double* xt, const double* yt) { return plainline(plainfactors(x, xt), yt); }

}  // namespace linear

// What a two-way table of code 11 lets its lookups skip (twowaytable).
void prepare(twowaytable& table, const double* xtab, const double* ytab, const double* ztab, int ntot, int nz);

// The lookups of the programs: the direct paths where they apply.
inline double lookup(format::Units& units, double x, int m, int n, const double* xtab, const double* ytab,
                     tableorder& order) {
  if (order.checked && n > 1 && m != 0 && m != 2 && m != -2) {
    if (order.tame && linear::tame(x))
      return linear::interpolate(x, linear::counted(x, n, xtab, order.rising), xtab, ytab);
    return linear::ftlup(x, n, xtab, ytab);
  }
  if (n <= 1 && m != 0) return ytab[0];  // ftlup's first ordinate, without its calls
  return ftlup(units, x, m, n, xtab, ytab, order);
}

inline double lookup(double x, double z, const double* xtab, const double* ytab, const double* ztab, int code, int ntot,
                     int nz) {
  if (code == 11) return linear::discot11(x, z, xtab, ytab, ztab, ntot, nz);
  return discot(x, z, xtab, ytab, ztab, code, ntot, nz);
}

// ---- lookups of one table at many points
// Every lookup of a table after its first one in the case takes the same
// path, so a loop over the nodes decides the path once (counts(), the kinds
// of twowaytable) and then makes each lookup as lookup() would.

// Every later lookup of ftlup's table counts its entries (at a tame x).
inline bool counts(const tableorder& order, int m, int n) {
  return order.checked && order.tame && n > 1 && m != 0 && m != 2 && m != -2;
}

// lookup() of a table that counts(); hint: the interval of a nearby x, and
// then that of this one.
inline double counting(double x, int n, const double* xtab, const double* ytab, bool rising, int& hint) {
  if (!linear::tame(x)) return linear::ftlup(x, n, xtab, ytab);
  hint = linear::counted(x, n, xtab, rising, hint);
  return linear::interpolate(x, hint, xtab, ytab);
}

// The path of every lookup of a prepared two-way table of code 11.
enum class twoway {
  zero,      // +0 at a tame x (and z), the general path elsewhere
  plainone,  // a one-variable table of plain abscissae
  plain,     // both variables plain
  general,
};

inline twoway kind(const twowaytable& table, int nz) {
  if (table.zero) return twoway::zero;
  if (table.plainx && nz <= 1) return twoway::plainone;
  if (table.plainx && table.plainz && nz > 1) return twoway::plain;
  return twoway::general;
}

// The windows of a nearby lookup of a two-way table, and then of this one.
struct windows {
  int x = 1, z = 1;
};

// lookup() of a prepared table of code 11 by its kind.
template <twoway K>
inline double lookup(double x, double z, const double* xtab, const double* ytab, const double* ztab, int ntot, int nz,
                     windows& hint) {
  if constexpr (K == twoway::zero) {
    // Every factor of lagran is finite and every ordinate 0: the sums are +0.
    if (linear::tame(x) && (nz <= 1 || linear::tame(z))) return 0.0;
  } else if constexpr (K == twoway::plainone) {
    const int i = hint.x = linear::counted(x, xtab, 1, ntot, hint.x);
    return linear::plainline(x, xtab + (i - 1), ytab + (i - 1));
  } else if constexpr (K == twoway::plain) {
    const int iz = hint.z = linear::counted(z, ztab, 1, nz, hint.z);
    const int nper = ntot / nz;
    const int ix = hint.x = linear::counted(x, xtab, 1, nper, hint.x);
    double w[2];
    for (int k = 1; k <= 2; ++k)
      w[k - 1] = linear::plainline(x, xtab + (ix - 1), ytab + (ix - 1 + (iz + k - 2) * nper));
    return linear::plainline(z, ztab + (iz - 1), w);
  }
  return linear::discot11(x, z, xtab, ytab, ztab, ntot, nz);
}

// The same, preparing the table at its first lookup in the case.
inline double lookup(double x, double z, const double* xtab, const double* ytab, const double* ztab, int code, int ntot,
                     int nz, twowaytable& table) {
  if (code != 11) return discot(x, z, xtab, ytab, ztab, code, ntot, nz);
  if (!table.prepared) prepare(table, xtab, ytab, ztab, ntot, nz);
  windows first;
  switch (kind(table, nz)) {
    case twoway::zero: return lookup<twoway::zero>(x, z, xtab, ytab, ztab, ntot, nz, first);
    case twoway::plainone: return lookup<twoway::plainone>(x, z, xtab, ytab, ztab, ntot, nz, first);
    case twoway::plain: return lookup<twoway::plain>(x, z, xtab, ytab, ztab, ntot, nz, first);
    case twoway::general: break;
  }
  return linear::discot11(x, z, xtab, ytab, ztab, ntot, nz);
}

}  // namespace tarvex
