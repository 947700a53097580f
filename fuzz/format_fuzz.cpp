// Format specifications and formatted output: a random specification applied to
// random items on a memory unit, with format reversion and every edit
// descriptor, once following the format's plan and once walking its nodes
// (the two must write the same); the same items are then written
// list-directed, and the output is read back through the same specification.
//
// Input: the specification text up to the first line feed, then the items. Each
// item is one byte (kind = byte % 5, elements = byte / 5 % 4, 0 to 3) and the
// bytes of its elements (missing bytes are zeros).
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "format/format.h"

namespace {

constexpr int max_items = 12;
constexpr int max_elements = 3;
constexpr int text_len = 6;

// One row per item, with a separate array for each kind: parse_items fills just the array that
// kind[k] picks, and the others stay zero. ref points a read at the arrays that arg writes from,
// so reading back overwrites the items.
struct Items {
  int n = 0;
  format::Kind kind[max_items] = {};
  int count[max_items] = {};
  std::int32_t i32[max_items][max_elements] = {};
  double f64[max_items][max_elements] = {};
  float f32[max_items][max_elements] = {};
  char text[max_items][max_elements * text_len] = {};
  std::int32_t raw[max_items][max_elements] = {};

  format::Arg arg(int k) const {
    switch (kind[k]) {
      case format::Kind::i32: return format::Arg::array(i32[k], count[k]);
      case format::Kind::f64: return format::Arg::array(f64[k], count[k]);
      case format::Kind::f32: return format::Arg::array(f32[k], count[k]);
      case format::Kind::text: return format::Arg::texts(text[k], count[k], text_len);
      case format::Kind::raw4: return format::Arg::raw(raw[k], count[k]);
    }
    return format::Arg::array(i32[k], 0);
  }
  format::Ref ref(int k) {
    switch (kind[k]) {
      case format::Kind::i32: return format::Ref::array(i32[k], count[k]);
      case format::Kind::f64: return format::Ref::array(f64[k], count[k]);
      case format::Kind::f32: return format::Ref::array(f32[k], count[k]);
      case format::Kind::text: return format::Ref::texts(text[k], count[k], text_len);
      case format::Kind::raw4: return format::Ref::raw(raw[k], count[k]);
    }
    return format::Ref::array(i32[k], 0);
  }
};

// Takes at most n bytes and leaves the rest of dst untouched. Items starts zeroed, so with 2 bytes
// left an f64 gets those 2 and keeps zeros in the other 6.
void take(std::string_view& bytes, void* dst, std::size_t n) {
  std::size_t k = bytes.size() < n ? bytes.size() : n;
  std::memcpy(dst, bytes.data(), k);
  bytes.remove_prefix(k);
}

Items parse_items(std::string_view bytes) {
  Items it;
  while (!bytes.empty() && it.n < max_items) {
    const auto b = static_cast<unsigned char>(bytes.front());
    bytes.remove_prefix(1);
    const int k = it.n++;
    it.kind[k] = static_cast<format::Kind>(b % 5);
    // A byte of 13 gives kind value 13 % 5 = 3 and 13 / 5 % 4 = 2 elements. The remainder keeps
    // the count within the max_elements slots of a row.
    it.count[k] = b / 5 % (max_elements + 1);
    for (int e = 0; e < it.count[k]; ++e) {
      switch (it.kind[k]) {
        case format::Kind::i32: take(bytes, &it.i32[k][e], 4); break;
        case format::Kind::f64: take(bytes, &it.f64[k][e], 8); break;
        case format::Kind::f32: take(bytes, &it.f32[k][e], 4); break;
        case format::Kind::text: take(bytes, it.text[k] + e * text_len, text_len); break;
        case format::Kind::raw4: take(bytes, &it.raw[k][e], 4); break;
      }
    }
  }
  return it;
}

// The statements take initializer lists: expand the first n items into one.
template <std::size_t... I>
void write_items(format::Units& u, const format::Format& f, const Items& it, std::index_sequence<I...>) {
  format::write(u, 6, f, {it.arg(I)...});
}
template <std::size_t... I>
void walk_items(format::Units& u, const format::Format& f, const Items& it, std::index_sequence<I...>) {
  // The extra item of zero elements keeps the array legal when the pack is empty, as C++ has no
  // arrays of length 0. The span stops before it, at sizeof...(I).
  const format::Arg args[] = {it.arg(I)..., format::Arg::array(it.i32[0], 0)};
  format::detail::write_walking(u, 6, f, std::span<const format::Arg>(args, sizeof...(I)));
}
template <std::size_t... I>
void list_items(format::Units& u, const Items& it, std::index_sequence<I...>) {
  format::write_list(u, 6, {it.arg(I)...});
}
template <std::size_t... I>
int read_items(format::Units& u, const format::Format& f, Items& it, std::index_sequence<I...>) {
  return format::read_status(u, 5, f, {it.ref(I)...});
}

// Turns the run-time n into a compile-time index sequence: the fold compares n with each N and
// calls fn for the one that matches, so n = 3 passes the indices 0, 1, 2. An n outside the list
// calls nothing. fn must return void, to agree with the void() of the other branch.
template <class Fn, std::size_t... N>
void with_count(int n, Fn&& fn, std::index_sequence<N...>) {
  ((n == static_cast<int>(N) ? fn(std::make_index_sequence<N>{}) : void()), ...);
}

template <class Fn>
void for_items(int n, Fn&& fn) {
  // The + 1 makes the candidates 0 to 12; without it a full set of 12 items would match none and
  // be skipped without a sign.
  with_count(n, fn, std::make_index_sequence<max_items + 1>{});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string_view all(input);
  const std::size_t lf = all.find('\n');
  const std::string spec(all.substr(0, lf));
  Items items = parse_items(lf == std::string_view::npos ? std::string_view() : all.substr(lf + 1));

  const format::Format format(spec);
  format::Units u("format_fuzz");
  u.open_memory_out(6);
  // Output made before a RunEnd still counts: this flag and the partial text are both compared
  // with those of the walking run.
  bool ended = false;
  try {
    for_items(items.n, [&](auto seq) { write_items(u, format, items, seq); });
  } catch (const format::RunEnd&) {
    ended = true;
  }
  const std::string written = u.memory_out(6);
  {
    format::Units walked("format_fuzz");
    walked.open_memory_out(6);
    bool walk_ended = false;
    try {
      for_items(items.n, [&](auto seq) { walk_items(walked, format, items, seq); });
    } catch (const format::RunEnd&) {
      walk_ended = true;
    }
    if (walked.memory_out(6) != written || walk_ended != ended) __builtin_trap();
    walked.close_all(0);
  }
  u.open_memory_out(6);
  try {
    for_items(items.n, [&](auto seq) { list_items(u, items, seq); });
  } catch (const format::RunEnd&) {
  }
  u.open_memory_in(5, written);
  try {
    while (!u.in(5).at_end()) {
      // Without items or a specification there is nothing to read back, so the loop stops instead
      // of relying on such a read to reach the end.
      if (items.n == 0 || format.size() == 0) break;
      int status = 0;
      // The status leaves through the capture because fn returns nothing. Each pass reads into the
      // same items, and the first status other than read_ok ends the loop.
      for_items(items.n, [&](auto seq) { status = read_items(u, format, items, seq); });
      if (status != format::read_ok) break;
    }
  } catch (const format::RunEnd&) {
  }
  u.close_all(0);
  return 0;
}
