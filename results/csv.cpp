/*
 * Writes a CSV record field by field. Each field method calls separate() first, so the commas
 * follow from the order of the calls alone. A CsvRecord serves one record, as first_ is not set
 * back to true after end().
 */
#include "results/csv.h"

#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>

namespace results {

namespace {

constexpr int room = 32;  // the longest shortest form of a double has 24 characters

template <class T>
void number(format::TextOut& out, T v) {
  // Integers skip this test at compile time; an infinity passes it and to_chars writes inf or
  // -inf.
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isnan(v)) {
      out.put("nan");  // without the sign that to_chars may give it
      return;
    }
  }
  char* at = out.reserve(room);
  const std::to_chars_result r = std::to_chars(at, at + room, v);
  out.commit(static_cast<int>(r.ptr - at));
}

}  // namespace

void CsvRecord::separate() {
  if (!first_) out_.put(',');
  first_ = false;
}

CsvRecord& CsvRecord::num(double v) {
  separate();
  number(out_, v);
  return *this;
}

CsvRecord& CsvRecord::num(float v) {
  separate();
  number(out_, v);
  return *this;
}

CsvRecord& CsvRecord::num(std::int32_t v) {
  separate();
  number(out_, v);
  return *this;
}

CsvRecord& CsvRecord::text(std::string_view s) {
  separate();
  if (s.find_first_of(",\"\r\n") == std::string_view::npos) {
    out_.put(s);
    return *this;
  }
  out_.put('"');
  for (char c : s) {
    // The text a"b becomes "a""b".
    if (c == '"') out_.put('"');
    out_.put(c);
  }
  out_.put('"');
  return *this;
}

// Only the separator is put: 1, nothing, 2 gives 1,,2.
CsvRecord& CsvRecord::empty() {
  separate();
  return *this;
}

void write_csv_header(format::Units& units, int unit, std::string_view names) {
  format::TextOut& out = units.out(unit);
  out.put(names);
  out.end_record();
}

}  // namespace results
