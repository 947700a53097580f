// CSV records (RFC 4180 fields) on a text output unit: fields separated by
// commas, a text field quoted when it holds a comma, a quote or a line end (its
// quotes doubled), numbers in the shortest decimal form that reads back to the
// same value (std::to_chars), non-finite numbers as nan, inf and -inf. Records
// end as every text record of the unit does (LF, or CR LF where records end in
// CR LF). Nothing is allocated: the characters go straight into the unit's
// buffer, and a write that the file refuses ends the run as any other does.
#pragma once

#include <cstdint>
#include <string_view>

#include "format/units.h"

namespace results {

class CsvRecord {
 public:
  CsvRecord(format::Units& units, int unit) : out_(units.out(unit)) {}
  CsvRecord(const CsvRecord&) = delete;
  CsvRecord& operator=(const CsvRecord&) = delete;

  CsvRecord& num(double v);
  CsvRecord& num(float v);
  CsvRecord& num(std::int32_t v);
  CsvRecord& text(std::string_view s);
  CsvRecord& empty();  // a field with nothing in it (a value that does not apply)
  void end() { out_.end_record(); }

 private:
  format::TextOut& out_;
  bool first_ = true;
  void separate();
};

// The header record: the names as given, already separated by commas.
void write_csv_header(format::Units& units, int unit, std::string_view names);

}  // namespace results
