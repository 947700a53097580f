// Card input: random records read from a memory unit with the formats of the
// velmor deck and the console answers: "(20A4)", "(16I5)", "(8F10.0)", "(A)".
//
// Input: one byte n, then n % 8 + 1 selector bytes that pick the statements in
// turn (selector % 6: title card, integer card of 4 or 16 items, real cards of
// 1 to 50 floats or doubles, a name record), then the text of the unit. Every
// "(A)" read is checked against the record it must have taken.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/format.h"
#include "fuzz/wholerun.h"

namespace {

constexpr format::Format titlecard{"(20A4)"};
constexpr format::Format integercard{"(16I5)"};
constexpr format::Format realcards{"(8F10.0)"};
constexpr format::Format record{"(A)"};

// The records of the text: lines ended by a line feed, a carriage return before
// it belonging to the line end; a last line without a line feed is a record.
std::vector<std::string_view> records(std::string_view text) {
  std::vector<std::string_view> r;
  while (!text.empty()) {
    std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    r.push_back(line);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
  }
  return r;
}

int statement(format::Units& u, unsigned char sel, bool with_status) {
  std::int32_t raw[20] = {};
  std::int32_t ints[16] = {};
  float f32[50] = {};
  double f64[50] = {};
  char name[80];
  const int n = 1 + sel / 6 % 50;
  auto read = [&](const format::Format& f, std::initializer_list<format::Ref> items) {
    if (with_status) return format::read_status(u, 5, f, items);
    format::read(u, 5, f, items);
    return format::read_ok;
  };
  switch (sel % 6) {
    case 0: return read(titlecard, {format::Ref::raw(raw, 20)});
    case 1: return read(integercard, {ints[0], ints[1], ints[2], ints[3]});
    case 2: return read(integercard, {format::Ref::array(ints, 16)});
    case 3: return read(realcards, {format::Ref::array(f32, n)});
    case 4: return read(realcards, {format::Ref::array(f64, n)});
    default: return read(record, {format::Ref::text(name, 80)});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t nsel = data[0] % 8 + 1;
  if (size < 1 + nsel) return 0;
  const std::vector<unsigned char> sel(data + 1, data + 1 + nsel);
  const std::string text(reinterpret_cast<const char*>(data + 1 + nsel), size - 1 - nsel);
  const std::vector<std::string_view> recs = records(text);

  format::Units u("cards_fuzz");
  u.open_memory_out(6);
  u.open_memory_in(5, text);
  try {
    for (std::size_t k = 0; !u.in(5).at_end(); ++k) {
      const unsigned char s = sel[k % nsel];
      if (s % 6 == 5) {
        char name[80];
        const std::int64_t before = u.in(5).record_number();
        const int status = format::read_status(u, 5, record, {format::Ref::text(name, 80)});
        fuzzsupport::require(status == format::read_ok, "(A) failed on a record");
        fuzzsupport::require(u.in(5).record_number() == before + 1, "(A) took other than one record");
        const std::string_view want = recs.at(static_cast<std::size_t>(before));
        for (std::size_t c = 0; c < 80; ++c)
          fuzzsupport::require(name[c] == (c < want.size() ? want[c] : ' '), "(A) stored other than the record");
        continue;
      }
      statement(u, s, true);
    }
    // At the end of the unit every statement meets the end of the file.
    fuzzsupport::require(statement(u, sel[0], true) == format::read_eof, "a read past the end did not see it");
    // And the statement without a status ends the run with its diagnostic.
    statement(u, sel[0], false);
    fuzzsupport::require(false, "a read past the end without a status went on");
  } catch (const format::RunEnd& end) {
    fuzzsupport::require(end.status == 2, "a failed read ended the run with a status other than 2");
  }
  u.close_all(0);
  return 0;
}
