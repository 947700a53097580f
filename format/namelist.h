// Namelist input and the namelist output form.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "format/units.h"

namespace format {

// A member of a group: its name, shape and storage (in array element order),
// an integer or a real one by the storage it is given.
struct Member {
  enum class Type : std::uint8_t { i32, f64 };
  constexpr Member(std::string_view n, int r, std::array<int, 2> e, std::int32_t* p)
      : name(n), type(Type::i32), rank(r), extent{e[0], e[1]}, i32(p) {}
  constexpr Member(std::string_view n, int r, std::array<int, 2> e, double* p)
      : name(n), type(Type::f64), rank(r), extent{e[0], e[1]}, f64(p) {}

  std::string_view name;  // lower case
  Type type;
  int rank;                     // 0, 1 or 2
  int extent[2];                // upper bounds (lower bounds are 1); unused ones 1
  std::int32_t* i32 = nullptr;  // the storage of an integer member
  double* f64 = nullptr;        // of a real member
};

// Why a group was not read to its end mark, and where.
struct GroupProblem {
  enum class What : std::uint8_t {
    none,
    not_a_member,   // a name that is no member of the group
    no_equals,      // a member not followed by an equals sign
    bad_qualifier,  // a subscript or section that is malformed or out of bounds
    bad_value,      // a value that does not have the form of its member's type
    too_many,       // more values than the designated elements
    no_end,         // the file ends, or another group starts, before the end mark
  };
  What what = What::none;
  std::int64_t line = 0;  // the record of the input where it was found
  char name[32] = {};     // the name read there (cut to the first 31 characters)
  std::string_view name_text() const { return name; }
};

struct Group {
  std::string_view name;  // as written in the heading, e.g. "D2430"
  std::span<const Member> members;
  // When not empty, one flag per member: read_group sets the flag of every
  // member that it assigns a value to (null values assign none) and leaves the
  // others as they are.
  std::span<bool> given = {};
  // When given: read_group tells there why it returns an error (and clears
  // it when the group is read to its end mark).
  GroupProblem* problem = nullptr;
};

// Reads one group: 0 at its end mark, negative (read_eof) when the file ends
// before a matching heading, positive (read_error) on any other failure. Values
// assigned before a failure stay assigned.
int read_group(Units& units, int unit, const Group& group);

// Writes the group in namelist output form.
void write_group(Units& units, int unit, const Group& group);

}  // namespace format
