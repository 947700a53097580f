// Namelist input: the heading search, object designators with their qualifiers,
// and the value lists with repeat counts and null values.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "format/namelist.h"
#include "format/read.h"

namespace format {

namespace {

constexpr int end_of_file = -1;
constexpr int end_of_record = -2;

constexpr int lower(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
constexpr bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }
constexpr bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\r'; }
constexpr bool is_name_char(int c) { return is_letter(c) || is_digit(c) || c == '_'; }
constexpr bool is_sign(int c) { return c == '+' || c == '-'; }

// Where a value ends: a separator, a comment, an end mark, or the record end.
constexpr bool ends_value(int c) {
  return is_blank(c) || c == end_of_record || c == ',' || c == ';' || c == '/' || c == '!' || c == '&' || c == '$';
}

// Character-by-character reading across the records of one input unit. Only the
// current record is held; what is left of it is dropped when the read ends, so
// the next read statement starts at the following record.
class Scanner {
 public:
  explicit Scanner(TextIn& in) : in_(in) {}

  int peek() {
    if (!have_) {
      if (eof_ || !in_.next_record(rec_)) {
        eof_ = true;
        return end_of_file;
      }
      have_ = true;
      pos_ = 0;
    }
    if (pos_ < rec_.size()) return static_cast<unsigned char>(rec_[pos_]);
    return end_of_record;
  }

  // Past the current character; past the record end onto the next record.
  void advance() {
    if (!have_) return;
    if (pos_ < rec_.size()) {
      ++pos_;
    } else {
      have_ = false;
    }
  }

  void drop_record() { have_ = false; }

  // Blanks, tabs, record ends and comments.
  void skip_space() {
    for (;;) {
      int c = peek();
      if (is_blank(c) || c == end_of_record) {
        advance();
      } else if (c == '!') {
        drop_record();
      } else {
        return;
      }
    }
  }

  // Blanks and tabs within the current record.
  void skip_blanks() {
    while (is_blank(peek())) advance();
  }

  // The characters from the current one up to (not including) the first for
  // which stop() holds, all within the current record.
  template <class Stop>
  std::string_view take(Stop stop) {
    peek();
    std::size_t start = pos_;
    while (have_ && pos_ < rec_.size() && !stop(static_cast<unsigned char>(rec_[pos_]))) ++pos_;
    return have_ ? rec_.substr(start, pos_ - start) : std::string_view();
  }

  // Consumes the letters of word (lower case) if the record continues with them,
  // letter case ignored; otherwise consumes nothing that differs.
  bool match(std::string_view word) {
    for (char w : word) {
      int c = peek();
      if (c < 0 || lower(c) != lower(static_cast<unsigned char>(w))) return false;
      advance();
    }
    return true;
  }

 private:
  TextIn& in_;
  std::string_view rec_;
  std::size_t pos_ = 0;
  bool have_ = false;
  bool eof_ = false;
};

// The elements that one designator names, in array element order.
struct Selection {
  int first[2] = {1, 1};
  int step[2] = {1, 1};
  int count[2] = {1, 1};

  int size() const { return count[0] * count[1]; }
  // Offset in the member's storage of the k-th selected element.
  std::ptrdiff_t offset(const Member& m, int k) const {
    int i = first[0] + (k % count[0]) * step[0];
    int j = first[1] + (k / count[0]) * step[1];
    return static_cast<std::ptrdiff_t>(i - 1) + static_cast<std::ptrdiff_t>(j - 1) * m.extent[0];
  }
};

Selection whole(const Member& m) {
  Selection s;
  for (int d = 0; d < m.rank; ++d) s.count[d] = m.extent[d];
  return s;
}

// An optionally signed integer of the qualifier, within the current record.
bool subscript(Scanner& cur, int& v) {
  cur.skip_blanks();
  std::string_view t = cur.take([](int c) { return !(is_digit(c) || is_sign(c)); });
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return ec == std::errc() && end == t.data() + t.size();
}

// "(s1,s2)" with each si a subscript or a section lower:upper[:stride] whose
// omitted bounds are the declared ones; the cursor stands on the "(".
bool qualifier(Scanner& cur, const Member& m, Selection& sel) {
  if (m.rank == 0) return false;
  cur.advance();
  for (int d = 0; d < m.rank; ++d) {
    int lo = 1, hi = m.extent[d], st = 1;
    cur.skip_blanks();
    bool has_lo = cur.peek() != ':';
    if (has_lo && !subscript(cur, lo)) return false;
    cur.skip_blanks();
    if (cur.peek() == ':') {
      cur.advance();
      cur.skip_blanks();
      int c = cur.peek();
      if (c != ':' && c != ',' && c != ')' && !subscript(cur, hi)) return false;
      cur.skip_blanks();
      if (cur.peek() == ':') {
        cur.advance();
        if (!subscript(cur, st) || st == 0) return false;
        cur.skip_blanks();
      }
    } else {
      if (!has_lo) return false;
      hi = lo;
    }
    if (lo < 1 || lo > m.extent[d] || hi < 1 || hi > m.extent[d]) return false;
    sel.first[d] = lo;
    sel.step[d] = st;
    long long n =
        st > 0 ? (hi >= lo ? (hi - lo) / st + 1 : 0) : (lo >= hi ? (lo - hi) / -static_cast<long long>(st) + 1 : 0);
    sel.count[d] = static_cast<int>(n);
    int c = cur.peek();
    if (c != (d + 1 < m.rank ? ',' : ')')) return false;
    cur.advance();
  }
  return true;
}

// An integer value: optional sign and decimal digits, within 32 bits.
bool integer_value(std::string_view t, std::int32_t& v) {
  bool negative = !t.empty() && t.front() == '-';
  if (!t.empty() && is_sign(t.front())) t.remove_prefix(1);
  if (t.empty()) return false;
  for (char c : t)
    if (!is_digit(c)) return false;
  long long x = 0;
  for (char c : t) {
    x = x * 10 + (c - '0');
    if (x > 1LL + std::numeric_limits<std::int32_t>::max()) return false;
  }
  if (negative) x = -x;
  if (x > std::numeric_limits<std::int32_t>::max()) return false;
  v = static_cast<std::int32_t>(x);
  return true;
}

// A real value: optional sign, digits with or without a decimal point, and an
// optional exponent (E or D with an optionally signed integer, or a sign followed
// by digits), converted to the nearest double.
bool real_value(std::string_view t, double& v) {
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && is_sign(t[i])) negative = t[i++] == '-';
  std::size_t mant = i;
  int digits = 0;
  int before_point = 0;
  int first_nonzero = -1;  // index among the digits
  bool point = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (is_digit(c)) {
      if (c != '0' && first_nonzero < 0) first_nonzero = digits;
      ++digits;
      if (!point) ++before_point;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  // The mantissa is 0.d1d2... times 10 to the power lead.
  int lead = before_point - first_nonzero;
  std::string_view mantissa = t.substr(mant, i - mant);
  std::string_view exponent;
  bool exp_negative = false;
  if (i < t.size()) {
    char c = t[i];
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D')
      ++i;
    else if (!is_sign(c))
      return false;
    if (i < t.size() && is_sign(t[i])) exp_negative = t[i++] == '-';
    exponent = t.substr(i);
    if (exponent.empty()) return false;
    for (char e : exponent)
      if (!is_digit(e)) return false;
  }

  // Normal form for the conversion: -mantissa e-exponent.
  std::string text;
  text.reserve(mantissa.size() + exponent.size() + 3);
  if (negative) text += '-';
  text += mantissa;
  if (!exponent.empty()) {
    text += 'e';
    if (exp_negative) text += '-';
    text += exponent;
  }
  double x = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x, std::chars_format::general);
  if (end != text.data() + text.size()) return false;
  if (ec == std::errc::result_out_of_range) {
    // Beyond the range of doubles: the nearest double is an infinity or a zero.
    long long e = 0;
    for (char c : exponent) {
      e = e * 10 + (c - '0');
      if (e > 100000) break;
    }
    if (exp_negative) e = -e;
    x = (lead + e > 0) ? std::numeric_limits<double>::infinity() : 0.0;
    if (negative) x = -x;
  } else if (ec != std::errc()) {
    return false;
  }
  v = x;
  return true;
}

enum class Next { more, end, error, too_many };

// The value list of one designator: stops before the next designator or an end
// mark, or fails. given: set when a value is assigned.
Next values(Scanner& cur, const Member& m, const Selection& sel, bool& given) {
  const int n = sel.size();
  int at = 0;
  for (;;) {
    cur.skip_space();
    int c = cur.peek();
    if (c == end_of_file || c == '/' || c == '&' || c == '$' || is_letter(c)) return Next::more;
    if (c == ',' || c == ';') {  // a null value
      if (at >= n) return Next::too_many;
      ++at;
      cur.advance();
      continue;
    }
    std::string_view t = cur.take(ends_value);
    long long repeat = 1;
    std::size_t star = t.find('*');
    if (star != std::string_view::npos) {
      std::string_view r = t.substr(0, star);
      if (r.empty()) return Next::error;
      // A count has no range: one past every element fails as too many values
      // after filling them, so a larger one saturates there and never overflows.
      const long long past = static_cast<long long>(n) + 1;
      repeat = 0;
      for (char d : r) {
        if (!is_digit(d)) return Next::error;
        repeat = repeat * 10 + (d - '0');
        if (repeat > past) repeat = past;
      }
      if (repeat == 0) return Next::error;
      t.remove_prefix(star + 1);
    }
    if (t.empty()) {  // r null values
      if (repeat > n - at) return Next::too_many;
      at += static_cast<int>(repeat);
    } else {
      std::int32_t iv = 0;
      double rv = 0;
      bool ok = m.type == Member::Type::i32 ? integer_value(t, iv) : real_value(t, rv);
      if (!ok) return Next::error;
      for (long long k = 0; k < repeat; ++k) {
        if (at >= n) return Next::too_many;
        std::ptrdiff_t off = sel.offset(m, at++);
        given = true;
        if (m.type == Member::Type::i32) {
          m.i32[off] = iv;
        } else {
          m.f64[off] = rv;
        }
      }
    }
    // One comma or semicolon after a value belongs to it as its separator.
    cur.skip_space();
    c = cur.peek();
    if (c == ',' || c == ';') cur.advance();
  }
}

const Member* find_member(const Group& g, std::string_view name) {
  for (const Member& m : g.members) {
    if (m.name.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i)
      same = lower(static_cast<unsigned char>(name[i])) == static_cast<unsigned char>(m.name[i]);
    if (same) return &m;
  }
  return nullptr;
}

// Discards everything up to a "&name" or "$name" heading; false at end of file.
bool heading(Scanner& cur, std::string_view name) {
  for (;;) {
    int c = cur.peek();
    if (c == end_of_file) return false;
    if (c == '!') {
      cur.drop_record();
      continue;
    }
    cur.advance();
    if (c != '&' && c != '$') continue;
    if (!cur.match(name)) continue;  // resume at the first character that differs
    int d = cur.peek();
    if (is_blank(d) || d == end_of_record || d == ',' || d == '/' || d == ';' || d == '!') return true;
  }
}

}  // namespace

int read_group(Units& units, int unit, const Group& group) {
  TextIn& in = units.in(unit);
  Scanner cur(in);
  using What = GroupProblem::What;
  auto problem = [&](What what, std::string_view name = {}) {
    if (group.problem != nullptr) {
      GroupProblem& p = *group.problem;
      p = GroupProblem{};
      p.what = what;
      p.line = in.record_number();
      name.copy(p.name, std::min(name.size(), sizeof p.name - 1));
    }
    return read_error;
  };
  if (group.problem != nullptr) *group.problem = GroupProblem{};
  if (!heading(cur, group.name)) return read_eof;
  // Separators may stand between the heading and the first designator.
  for (;;) {
    cur.skip_space();
    int c = cur.peek();
    if (c != ',' && c != ';') break;
    cur.advance();
  }
  for (;;) {
    cur.skip_space();
    int c = cur.peek();
    if (c == '/') return read_ok;
    if (c == '&' || c == '$') {
      cur.advance();
      return cur.match("end") ? read_ok : problem(What::no_end);
    }
    if (c == end_of_file) return problem(What::no_end);
    if (!is_letter(c)) return problem(What::not_a_member, cur.take([](int ch) { return is_blank(ch) || ch == '='; }));
    const std::string_view written = cur.take([](int ch) { return !is_name_char(ch); });
    const Member* m = find_member(group, written);
    if (m == nullptr) return problem(What::not_a_member, written);
    Selection sel = whole(*m);
    if (cur.peek() == '(' && !qualifier(cur, *m, sel)) return problem(What::bad_qualifier, m->name);
    cur.skip_blanks();
    if (cur.peek() != '=') return problem(What::no_equals, m->name);
    cur.advance();
    bool given = false;
    const Next next = values(cur, *m, sel, given);
    const auto index = static_cast<std::size_t>(m - group.members.data());
    if (given && index < group.given.size()) group.given[index] = true;
    if (next == Next::error) return problem(What::bad_value, m->name);
    if (next == Next::too_many) return problem(What::too_many, m->name);
  }
}

}  // namespace format
