// A result record as one table of columns (name, unit, accessor): the one
// definition of the record, from which each of its outputs is made (its CSV
// file, its VTK arrays, its Python array). At is what the accessors read: the
// run and the place of one record in it.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

namespace results {

enum class Type : std::uint8_t { int32, float32, float64, text };

// One value of a record: a number of its column's type or a text; missing
// when it does not apply to the record (an empty CSV field, not a number in
// VTK and Python).
struct Value {
  Type type = Type::float64;
  bool missing = false;
  std::int32_t i = 0;
  float f = 0;
  double d = 0;
  std::string_view s;

  constexpr Value(std::int32_t v) : type(Type::int32), i(v) {}
  constexpr Value(float v) : type(Type::float32), f(v) {}
  constexpr Value(double v) : type(Type::float64), d(v) {}
  constexpr Value(std::string_view v) : type(Type::text), s(v) {}
  constexpr Value(const char* v) : type(Type::text), s(v) {}
  // Nothing, in a column of this type.
  static constexpr Value none(Type t) {
    Value v(std::numeric_limits<double>::quiet_NaN());
    v.type = t;
    v.missing = true;
    v.f = std::numeric_limits<float>::quiet_NaN();
    return v;
  }
  // As a double (a text: not a number).
  constexpr double number() const {
    switch (type) {
      case Type::int32: return i;
      case Type::float32: return static_cast<double>(f);
      case Type::float64: return d;
      case Type::text: break;
    }
    return std::numeric_limits<double>::quiet_NaN();
  }
};

template <class At>
struct Column {
  std::string_view name;  // the CSV column, the VTK array, the Python field
  // The quantity's dimension, in the units of the input ("temperature",
  // "length", "mass flux"; "1": a pure number; "": a count or an index).
  std::string_view unit;
  Type type;
  Value (*get)(const At&);
  // The same in every record of one block of records (the case and time of a
  // print): the VTK files carry it once, as field data.
  bool constant = false;
};

template <class At>
using Table = std::span<const Column<At>>;

// The column of that name, or nullptr.
template <class At>
constexpr const Column<At>* find(Table<At> table, std::string_view name) {
  for (const Column<At>& c : table)
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace results
