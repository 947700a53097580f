/*
 * Opens the run's input and output files, prints arrays in fixed columns, and offers helpers for a
 * time string, spaced values and a check. Names may carry padding blanks, so they are trimmed
 * before they reach the units or a message. Both open routines end in fatal, which does not
 * return, so a caller that gets control back has its file connected. The two printing routines
 * share printcolumns, which builds each record in a fresh arrayline.
 */
#include "velmor/dovutil.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "format/edit.h"
#include "format/text.h"
#include "format/write.h"
#include "platform/fs.h"
#include "portable/math.h"

namespace velmor {
namespace {

constexpr std::string_view months = "JanFebMarAprMayJunJulAugSepOctNovDec";

std::string_view trimright(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

std::string_view trimleft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

[[noreturn]] void fatal(format::Units& units, std::string_view text, std::string_view name) {
  format::write_list(units, 6, {text, trimright(name)});
  units.stop(format::cat(text, trimright(name)));
}

// An 80-column line that the editors fill field by field; the slack behind it
// gives every editor the room it asks for.
struct arrayline {
  // The widest record uses 5 + 6 * 10 = 65 columns: the index and six reals.
  char text[80 + 64];
  int end = 0;  // columns used
  arrayline() { std::fill(std::begin(text), std::end(text), ' '); }
  void real(float v) { end += format::edit_fixed(text + end, static_cast<double>(v), 10, 6); }
  void index(int i) { end += format::edit_int(text + end, i, 5, -1); }
  void write(format::Units& units, int unit) const {
    format::write_list(units, unit, {trimright(std::string_view(text, static_cast<std::size_t>(end)))});
  }
};

std::size_t lines(std::span<const float> x, std::span<const float> y,
                  std::initializer_list<std::span<const float>> extra) {
  std::size_t n = std::min(x.size(), y.size());
  for (std::span<const float> a : extra) {
    // An empty extra array is absent and must be skipped, or its size 0 would suppress the whole
    // table: sizes 5, 5, 3 and 0 give 3 lines. An empty x or y does give none.
    if (!a.empty()) n = std::min(n, a.size());
  }
  return n;
}

void printcolumns(format::Units& units, int unit, bool numbered, std::span<const float> x, std::span<const float> y,
                  std::span<const float> a1, std::span<const float> a2, std::span<const float> a3,
                  std::span<const float> a4) {
  const std::size_t n = lines(x, y, {a1, a2, a3, a4});
  for (std::size_t i = 0; i < n; ++i) {
    arrayline line;
    if (numbered) line.index(static_cast<int>(i) + 1);
    line.real(x[i]);
    line.real(y[i]);
    for (std::span<const float> a : {a1, a2, a3, a4}) {
      if (!a.empty()) line.real(a[i]);
    }
    line.write(units, unit);
  }
}

}  // namespace

void openinputfile(format::Units& units, int unit, std::string_view name, std::optional<std::string_view> ext) {
  if (units.open_old(unit, trimright(name))) return;
  if (ext) {
    // Blanks go on both sides of the dot: "deck  " with "  in " gives "deck.in".
    std::string withext(trimright(name));
    withext += '.';
    withext += trimleft(*ext);
    if (units.open_old(unit, trimright(withext))) return;
  }
  fatal(units, "FATAL ERROR. Unable to open ", name);
}

void openoutputfile(format::Units& units, int unit, std::string_view name) {
  const std::string_view file = trimright(name);
  // Opening again would replace what the unit has written so far, so a unit that already holds
  // this file is left alone.
  if (units.is_open(unit) && units.name(unit) == file) return;
  if (units.open_replace(unit, file)) return;
  fatal(units, "FATAL ERROR! Unable to open ", name);
}

void printarrays(format::Units& units, int unit, std::span<const float> x, std::span<const float> y,
                 std::span<const float> a1, std::span<const float> a2, std::span<const float> a3,
                 std::span<const float> a4) {
  printcolumns(units, unit, false, x, y, a1, a2, a3, a4);
}

void printarraysnumbered(format::Units& units, int unit, std::span<const float> x, std::span<const float> y,
                         std::span<const float> a1, std::span<const float> a2, std::span<const float> a3,
                         std::span<const float> a4) {
  printcolumns(units, unit, true, x, y, a1, a2, a3, a4);
}

void getdatetimestr(char (&str)[15], const std::tm& when) {
  char field[64];
  auto put = [&](int at, int v, int w, int m) {
    format::edit_int(field, v, w, m);
    std::copy_n(field, w, str + at);
  };
  put(0, when.tm_hour, 2, 2);
  str[2] = ':';
  put(3, when.tm_min, 2, 2);
  // Width 3 supplies the blank between time and day: 09:05 on 7 March 2024 is built from "09:05",
  // "  7", "Mar" and "2024", 15 characters in all.
  put(5, when.tm_mday, 3, -1);
  // Keeps the offset 3 * month between 0 and 33, inside the 36 letters of months.
  const int month = std::clamp(when.tm_mon, 0, 11);
  std::copy_n(months.data() + 3 * month, 3, str + 8);
  put(11, when.tm_year + 1900, 4, -1);
}

void getdatetimestr(char (&str)[15]) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  platform::local_time(now, local);
  getdatetimestr(str, local);
}

// The ends are stored as given, free of rounding. From 0 to 10 with 5 points, mode 1 gives 0, 2.5,
// 5, 7.5, 10, while mode 2 puts the second point near 1.46. Mode 2 crowds points at both ends,
// mode 3 near a, mode 4 near b.
void fillarray(float a, float b, std::span<float> x, int mode) {
  const std::size_t n = x.size();
  if (n == 0) return;
  x[0] = a;
  // With a single element this overwrites a, so x holds b.
  x[n - 1] = b;
  for (std::size_t k = 1; k + 1 < n; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(n - 1);
    float g = t;
    if (mode == 2) {
      g = 0.5f * (1.0f - portable::cos(3.1415927f * t));
    } else if (mode == 3) {
      g = 1.0f - portable::cos(1.5707964f * t);
    } else if (mode == 4) {
      g = portable::sin(1.5707964f * t);
    }
    x[k] = g * (b - a) + a;
  }
}

void dovassert(format::Units& units, bool cond, std::optional<std::string_view> msg) {
  if (cond) return;
  format::write_list(units, 6, {"Assertion failed."});
  if (msg) format::write_list(units, 6, {*msg});
}

}  // namespace velmor
