// Checks shared by the output and input statements: whether an item suits its
// edit descriptor, and the texts that name both in a diagnostic.
#pragma once

#include <string>

#include "format/items.h"
#include "format/parse.h"
#include "format/text.h"

namespace format {

constexpr bool is_real(Kind k) { return k == Kind::f64 || k == Kind::f32; }
constexpr bool is_char(Kind k) { return k == Kind::text || k == Kind::raw4; }

constexpr bool suits(Op op, Kind k) {
  switch (op) {
    case Op::integer: return k == Kind::i32;
    case Op::fixed:
    case Op::exponent:
    case Op::scientific:
    case Op::general: return is_real(k);
    case Op::character: return is_char(k);
    default: return false;
  }
}

// What an item holds: "an integer", "a real", "a character value".
constexpr const char* kind_name(Kind k) {
  switch (k) {
    case Kind::i32: return "an integer";
    case Kind::f64:
    case Kind::f32: return "a real";
    case Kind::text:
    case Kind::raw4: return "a character value";
  }
  return "an item";
}

// The descriptor as written: "I5", "I2.2", "F8.5", "G15.8E3", "A", "A4".
inline std::string descriptor_text(const Node& n) {
  std::string s;
  switch (n.op) {
    case Op::integer: s = "I"; break;
    case Op::fixed: s = "F"; break;
    case Op::exponent: s = "E"; break;
    case Op::scientific: s = "ES"; break;
    case Op::general: s = "G"; break;
    case Op::character: return n.w < 0 ? std::string("A") : cat("A", n.w);
    default: return "?";
  }
  append_piece(s, n.w);
  if (n.d >= 0) s += cat(".", n.d);
  if (n.e > 0) s += cat("E", n.e);
  return s;
}

// "item 2 is an integer, which F8.5 cannot write, in format (I5,F8.5)"
inline std::string mismatch_text(std::int64_t item, Kind k, const Node& n, const Format& f, const char* verb) {
  return cat("item ", item, " is ", kind_name(k), ", which ", descriptor_text(n), " cannot ", verb, ", in format ",
             f.text());
}

inline std::string bad_format_text(const Format& f) {
  return cat("bad format ", f.text(), ": ", f.error(), " at column ", f.error_at() + 1);
}

}  // namespace format
