// The namelist output form: the heading, one record group per member with its
// values (runs of equal values as r*value), and the closing " /".
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "format/edit.h"
#include "format/namelist.h"

namespace format {

namespace {

void put_upper(TextOut& out, std::string_view s) {
  for (char c : s) out.put((c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c);
}

int elements(const Member& m) {
  int n = 1;
  for (int d = 0; d < m.rank; ++d) n *= m.extent[d];
  return n;
}

// Bit-for-bit equality: +0.0 and -0.0 differ, equal NaNs are the same.
bool same(const Member& m, int i, int j) {
  if (m.type == Member::Type::i32) return m.i32[i] == m.i32[j];
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what is compared
  return std::memcmp(m.f64 + i, m.f64 + j, sizeof(double)) == 0;
}

int edit_element(char* dst, const Member& m, int i) {
  if (m.type == Member::Type::i32) return edit_list(dst, m.i32[i]);
  return edit_list(dst, m.f64[i]);
}

// Runs of one value are written " r*" and the value, its leading blanks moved
// behind it so that the item keeps the width of the value.
void put_run(TextOut& out, const char* field, int width, int run) {
  if (run == 1) {
    out.put(std::string_view(field, static_cast<std::size_t>(width)));
    return;
  }
  char count[16];
  auto res = std::to_chars(count, count + sizeof count, run);
  out.put(' ');
  out.put(std::string_view(count, static_cast<std::size_t>(res.ptr - count)));
  out.put('*');
  int lead = 0;
  while (lead < width && field[lead] == ' ') ++lead;
  out.put(std::string_view(field + lead, static_cast<std::size_t>(width - lead)));
  for (int k = 0; k < lead; ++k) out.put(' ');
}

// A record ends after the 5th item of a member and after every 6th after it.
constexpr bool breaks_after(int items) { return items == 5 || (items > 5 && (items - 5) % 6 == 0); }

}  // namespace

void write_group(Units& units, int unit, const Group& group) {
  TextOut& out = units.out(unit);
  if (out.discards()) return;
  out.put('&');
  put_upper(out, group.name);
  out.end_record();
  for (const Member& m : group.members) {
    out.put(' ');
    put_upper(out, m.name);
    out.put('=');
    const int n = elements(m);
    int items = 0;
    for (int i = 0; i < n;) {
      int j = i + 1;
      while (j < n && same(m, i, j)) ++j;
      char field[64];
      int width = edit_element(field, m, i);
      put_run(out, field, width, j - i);
      out.put(',');
      if (breaks_after(++items)) {
        out.end_record();
        out.put(' ');
      }
      i = j;
    }
    out.end_record();
  }
  out.put(" /");
  out.end_record();
}

}  // namespace format
