// Namelist input and the namelist output form.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "format/units.h"

namespace fio {

struct Member {
  enum class Type : std::uint8_t { i32, f64 };
  std::string_view name;   // lower case
  Type type;
  int rank;                // 0, 1 or 2
  int extent[2];           // upper bounds (lower bounds are 1); unused ones 1
  void* p;                 // storage in array element order
};

struct Group {
  std::string_view name;   // as written in the heading, e.g. "D2430"
  std::span<const Member> members;
  // When not empty, one flag per member: read_group sets the flag of every
  // member that it assigns a value to (null values assign none) and leaves the
  // others as they are.
  std::span<bool> given = {};
};

// Reads one group: 0 at its end mark, negative (read_eof) when the file ends
// before a matching heading, positive (read_error) on any other failure. Values
// assigned before a failure stay assigned.
int read_group(Units& units, int unit, const Group& group);

// Writes the group in namelist output form.
void write_group(Units& units, int unit, const Group& group);

}  // namespace fio
