// Item lists of formatted statements. An item is a scalar, a character string or
// an array of either in element order (optionally strided, for a row of a matrix
// whose first index varies fastest). Items only point at the caller's values.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace format {

enum class Kind : std::uint8_t {
  i32,   // 32-bit signed integer
  f64,   // 64-bit real
  f32,   // 32-bit real
  text,  // character string of len characters
  raw4,  // 4-byte numeric variable holding four characters of text
};

// One output item.
struct Arg {
  Kind kind = Kind::i32;
  const void* p = nullptr;
  std::int32_t count = 1;   // number of elements
  std::int32_t stride = 1;  // distance between elements, in elements
  std::int32_t len = 0;     // text: characters per element

  constexpr Arg(const std::int32_t& v) : kind(Kind::i32), p(&v) {}
  constexpr Arg(const double& v) : kind(Kind::f64), p(&v) {}
  constexpr Arg(const float& v) : kind(Kind::f32), p(&v) {}
  constexpr Arg(std::string_view s) : kind(Kind::text), p(s.data()), len(static_cast<std::int32_t>(s.size())) {}
  template <std::size_t N>
  constexpr Arg(const char (&s)[N]) : Arg(std::string_view(s, N - 1)) {}

  static constexpr Arg array(const std::int32_t* v, int n, int stride = 1) { return {Kind::i32, v, n, stride, 0}; }
  static constexpr Arg array(const double* v, int n, int stride = 1) { return {Kind::f64, v, n, stride, 0}; }
  static constexpr Arg array(const float* v, int n, int stride = 1) { return {Kind::f32, v, n, stride, 0}; }
  // n character elements of len characters each, stored one after the other.
  static constexpr Arg texts(const char* s, int n, int len) { return {Kind::text, s, n, 1, len}; }
  // n 4-byte variables holding raw text (A4 title cards).
  static constexpr Arg raw(const std::int32_t* v, int n) { return {Kind::raw4, v, n, 1, 4}; }

 private:
  constexpr Arg(Kind k, const void* q, std::int32_t n, std::int32_t s, std::int32_t l)
      : kind(k), p(q), count(n), stride(s), len(l) {}
};

// One input item: where a read stores its values.
struct Ref {
  Kind kind = Kind::i32;
  void* p = nullptr;
  std::int32_t count = 1;
  std::int32_t stride = 1;
  std::int32_t len = 0;

  constexpr Ref(std::int32_t& v) : kind(Kind::i32), p(&v) {}
  constexpr Ref(double& v) : kind(Kind::f64), p(&v) {}
  constexpr Ref(float& v) : kind(Kind::f32), p(&v) {}

  static constexpr Ref array(std::int32_t* v, int n, int stride = 1) { return {Kind::i32, v, n, stride, 0}; }
  static constexpr Ref array(double* v, int n, int stride = 1) { return {Kind::f64, v, n, stride, 0}; }
  static constexpr Ref array(float* v, int n, int stride = 1) { return {Kind::f32, v, n, stride, 0}; }
  // A character variable of len characters.
  static constexpr Ref text(char* s, int len) { return {Kind::text, s, 1, 1, len}; }
  static constexpr Ref texts(char* s, int n, int len) { return {Kind::text, s, n, 1, len}; }
  static constexpr Ref raw(std::int32_t* v, int n) { return {Kind::raw4, v, n, 1, 4}; }

 private:
  constexpr Ref(Kind k, void* q, std::int32_t n, std::int32_t s, std::int32_t l)
      : kind(k), p(q), count(n), stride(s), len(l) {}
};

// The value of one numeric element of an item, read by its bytes (elements of
// a strided or recorded item need not be aligned).
inline double real_at(Kind kind, const char* p) {
  if (kind == Kind::f32) {
    float f;
    std::memcpy(&f, p, sizeof f);
    return static_cast<double>(f);
  }
  double d;
  std::memcpy(&d, p, sizeof d);
  return d;
}

inline std::int32_t int_at(const char* p) {
  std::int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace format
