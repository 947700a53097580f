#include "tarvex/run/checkinput.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "format/edit.h"
#include "format/text.h"
#include "format/write.h"

namespace tarvex {

namespace {

template <std::size_t N>
void put(char (&to)[N], int& len, std::string_view s) {
  std::size_t room = N - static_cast<std::size_t>(len);
  std::size_t n = s.size() < room ? s.size() : room;
  std::memcpy(to + len, s.data(), n);
  len += static_cast<int>(n);
}

// To the record and to the clause.
void append(Rejection& r, std::string_view s) {
  put(r.text, r.len, s);
  put(r.plain, r.plain_len, s);
}

void append(Rejection& r, int v) {
  char digits[16];
  auto res = std::to_chars(digits, digits + sizeof digits, v);
  append(r, std::string_view(digits, static_cast<std::size_t>(res.ptr - digits)));
}

// The value: in the record as list-directed output writes it, in the clause
// in its shortest form.
template <class T>
void append_value(Rejection& r, T v) {
  char field[64];
  put(r.text, r.len, std::string_view(field, static_cast<std::size_t>(format::edit_list(field, v))));
  const auto res = std::to_chars(field, field + sizeof field, v);
  put(r.plain, r.plain_len, std::string_view(field, static_cast<std::size_t>(res.ptr - field)));
}

// "Input rejected: name =" (or "name(k) =" for an array element).
void start(Rejection& r, std::string_view name, int element) {
  r.member = name;
  r.len = 0;
  r.plain_len = 0;
  put(r.text, r.len, "Input rejected: ");
  append(r, name);
  if (element > 0) {
    append(r, "(");
    append(r, element);
    append(r, ")");
  }
  append(r, " = ");
}

// A count or size outside lo..hi.
bool outside(Rejection& r, std::string_view name, int element, std::int32_t v, int lo, int hi) {
  if (v >= lo && v <= hi) return false;
  start(r, name, element);
  append_value(r, v);
  append(r, " is outside ");
  append(r, lo);
  append(r, " to ");
  append(r, hi);
  return true;
}

// A table count above hi, said as for the other ranges ("is outside 0 to hi").
bool above(Rejection& r, std::string_view name, std::int32_t v, int hi) {
  return v > hi && outside(r, name, 0, v, 0, hi);
}

bool real_rejected(Rejection& r, std::string_view name, double v, std::string_view range) {
  start(r, name, 0);
  append_value(r, v);
  append(r, " is not ");
  append(r, range);
  return true;
}

bool not_finite(Rejection& r, std::string_view name, double v) {
  return !std::isfinite(v) && real_rejected(r, name, v, "a finite number");
}

// A NaN, an infinity, zero and negative values all fail here.
bool not_positive(Rejection& r, std::string_view name, double v) {
  return !(std::isfinite(v) && v > 0) && real_rejected(r, name, v, "a positive finite number");
}

// The two-way conductivity tables: with more than one value of the second
// variable the table holds count / positions ordinates per block, and a block
// must have 2 to 10 entries (the temperature array); with one or none it is a
// single block of count entries.
bool table_outside(Rejection& r, std::string_view name, std::int32_t count, std::int32_t positions) {
  // With 3 positions the count may run from 6 to 32: 32 / 3 gives 10 in integer division, while 33
  // would give 11. With 5 positions 54 is capped at 50.
  if (positions <= 1) return outside(r, name, 0, count, 2, 10);
  int hi = 11 * positions - 1;
  return outside(r, name, 0, count, 2 * positions, hi < 50 ? hi : 50);
}

}  // namespace

bool rejectinput(const inputscommon& in, Rejection& why) {
  if (outside(why, "l", 0, in.l, 3, 20) || outside(why, "s", 0, in.s, 3, 10)) return true;
  if (outside(why, "ntp", 1, in.ntp(1), 0, 6)) return true;
  for (int k = 2; k <= 1 + in.ntp(1); ++k)
    if (outside(why, "ntp", k, in.ntp(k), 1, in.s)) return true;

  struct Count {
    std::string_view name;
    std::int32_t value;
    int entries;
  };
  const Count counts[] = {
      {"nalpha", in.nalpha, 10}, {"nalphc", in.nalphc, 10}, {"nalphs", in.nalphs, 10}, {"ncp", in.ncp, 10},
      {"nhe", in.nhe, 10},       {"nhw", in.nhw, 15},       {"npstag", in.npstag, 10}, {"nqc", in.nqc, 10},
      {"nqr", in.nqr, 10},       {"ntb", in.ntb, 10},
  };
  // A count bounds its table from above only: a one-way table of fewer than
  // two entries (a negative count too) gives its first ordinate and is never
  // searched, and fewer than two values of the second variable make the
  // conductivity tables one-way tables of their count.
  for (const Count& c : counts)
    if (above(why, c.name, c.value, c.entries)) return true;
  if (above(why, "neta", in.neta, 5) || table_outside(why, "ncketa", in.ncketa, in.neta)) return true;
  if (above(why, "nxi", in.nxi, 5) || table_outside(why, "nckxi", in.nckxi, in.nxi)) return true;

  return not_finite(why, "tauo", in.tauo) || not_finite(why, "endtau", in.endtau) ||
         not_positive(why, "deltau", in.deltau) || not_positive(why, "dtmax", in.dtmax);
}

void checkinput(Run& run) {
  Rejection why;
  if (!rejectinput(run.in, why)) return;
  run.rejected = why;
  format::write_list(run.units, uout, {why.line()});
  run.units.reject(format::cat(" ", why.line()));
}

}  // namespace tarvex
