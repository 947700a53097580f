/*
 * Chooses the form of a CSV field from the value's own type and builds String arrays from VtkXml's
 * byte calls.
 */
#include "results/write.h"

namespace results {

void csv_field(results::CsvRecord& r, const Value& v) {
  if (v.missing) {
    r.empty();
    return;
  }
  switch (v.type) {
    case Type::int32: r.num(v.i); break;
    case Type::float32: r.num(v.f); break;
    case Type::float64: r.num(v.d); break;
    case Type::text: r.text(v.s); break;
  }
}

void vtk_text(results::VtkXml& x, std::string_view name, std::string_view text) {
  x.strings_start(name, 1);
  x.string_bytes(text);
  x.string_end();
  x.strings_end();
}

// Belongs between strings_start() and strings_end(). The three pieces form one text, since only
// string_end() puts the closing 0.
void vtk_unit(results::VtkXml& x, std::string_view name, std::string_view unit) {
  x.string_bytes(name);
  x.string_bytes(": ");
  x.string_bytes(unit);
  x.string_end();
}

}  // namespace results
