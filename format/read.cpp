#include "format/read.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>

#include "format/check.h"
#include "format/cursor.h"

namespace format {

namespace {

using Element = Cursor<Ref>::Element;

// The columns of one field; columns past the end of the record read as blanks.
struct Field {
  std::string_view text;  // the part that lies within the record
  std::int64_t width;     // columns the field covers, blanks included
};

// Where a statement stopped, for the diagnostic of read().
struct Outcome {
  int status = read_ok;
  Kind kind = Kind::i32;  // the kind of value being read
  bool has_kind = false;
  std::string_view field;  // the offending characters (bad field)
  std::string problem;     // anything else (format or item faults)
};

bool blank(char c) { return c == ' '; }
bool digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Iw: optional sign and digits between blanks; all blanks is 0.
bool parse_int(std::string_view s, std::int32_t& v) {
  s = trim(s);
  if (s.empty()) {
    v = 0;
    return true;
  }
  bool neg = false;
  if (s.front() == '+' || s.front() == '-') {
    neg = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  std::int64_t m = 0;
  for (char c : s) {
    if (!digit(c)) return false;
    m = m * 10 + (c - '0');
    if (m > 2147483648LL) return false;
  }
  if (m > (neg ? 2147483648LL : 2147483647LL)) return false;
  v = static_cast<std::int32_t>(neg ? -m : m);
  return true;
}

bool word_is(std::string_view s, std::string_view w) {
  if (s.size() != w.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (upper(s[i]) != w[i]) return false;
  return true;
}

// Fw.d into the nearest value of T. The mantissa's significant digits are kept
// up to a limit that decides the rounding of every double; later nonzero digits
// are represented by one sticky digit.
template <class T>
bool parse_real(std::string_view s, int d, T& v) {
  constexpr int keep = 800;
  std::size_t i = 0;
  while (i < s.size() && blank(s[i])) ++i;
  if (i == s.size()) {
    v = T(0);
    return true;
  }
  bool neg = false;
  if (s[i] == '+' || s[i] == '-') {
    neg = s[i] == '-';
    ++i;
  }
  std::string_view rest = s.substr(i);
  std::size_t word = rest.find(' ');
  std::string_view w = rest.substr(0, word);
  if (word_is(w, "INF") || word_is(w, "INFINITY") || word_is(w, "NAN")) {
    if (!trim(rest.substr(w.size())).empty()) return false;
    v = w.size() == 3 && upper(w[0]) == 'N' ? std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::infinity();
    if (neg) v = -v;
    return true;
  }
  char digits[keep + 2];
  int n = 0;
  std::int64_t scale = 0;  // value = digits * 10^scale
  bool point = false, any = false, sticky = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '.') {
      if (point) return false;
      point = true;
      continue;
    }
    if (!digit(c)) break;
    any = true;
    if (n == 0 && c == '0') {
      if (point) --scale;
      continue;
    }
    if (n < keep) {
      digits[n++] = c;
      if (point) --scale;
    } else {
      if (!point) ++scale;
      sticky = sticky || c != '0';
    }
  }
  if (!any) return false;
  std::int64_t exponent = 0;
  if (i < s.size() && !blank(s[i])) {
    char c = upper(s[i]);
    if (c == 'E' || c == 'D')
      ++i;
    else if (c != '+' && c != '-')
      return false;
    bool eneg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      eneg = s[i] == '-';
      ++i;
    }
    if (i == s.size() || !digit(s[i])) return false;
    for (; i < s.size() && digit(s[i]); ++i)
      exponent = std::min<std::int64_t>(exponent * 10 + (s[i] - '0'), 1000000000);
    if (eneg) exponent = -exponent;
    if (!trim(s.substr(i)).empty()) return false;
  }
  // Otherwise the mantissa ended at a blank and the rest of the field is ignored.
  if (n == 0) {
    v = neg ? -T(0) : T(0);
    return true;
  }
  if (sticky && n == keep) {
    digits[n++] = '1';
    --scale;
  }
  if (!point) scale -= d;
  scale += exponent;
  char text[keep + 32];
  std::memcpy(text, digits, static_cast<std::size_t>(n));
  int len = n;
  text[len++] = 'e';
  auto [end, ec] = std::to_chars(text + len, text + sizeof text, scale);
  len = static_cast<int>(end - text);
  T r{};
  auto res = std::from_chars(text, text + len, r);
  if (res.ec == std::errc::result_out_of_range) {
    r = scale + n > 0 ? std::numeric_limits<T>::infinity() : T(0);  // beyond the largest, or below half the smallest
  } else if (res.ec != std::errc()) {
    return false;
  }
  v = neg ? -r : r;
  return true;
}

// Aw into len characters: w >= len keeps the rightmost len columns of the
// field, w < len stores the w columns left-justified and pads with blanks.
void store_chars(char* dst, std::int32_t len, Field f) {
  std::int64_t from = f.width >= len ? f.width - len : 0;
  for (std::int32_t k = 0; k < len; ++k) {
    std::int64_t at = from + k;
    dst[k] =
        (at < f.width && at < static_cast<std::int64_t>(f.text.size())) ? f.text[static_cast<std::size_t>(at)] : ' ';
  }
}

class Reader {
 public:
  Reader(TextIn& in, const Format& f) : in_(in), f_(f) {}

  Outcome run(std::initializer_list<Ref> items) {
    Outcome o;
    Cursor<Ref> cursor(items.begin(), items.end());
    Walker walk(f_);
    {
      Cursor<Ref> first(items.begin(), items.end());
      Element e;
      if (first.next(e)) {
        o.kind = e.kind;
        o.has_kind = true;
      }
    }
    if (!in_.next_record(rec_)) {
      o.status = read_eof;
      return o;
    }
    for (;;) {
      const Node* n = walk.next();
      if (n == nullptr) {
        if (!cursor.left()) break;
        if (!walk.revert()) {
          o.status = read_error;
          o.problem = cat("format ", f_.text(), " has no edit descriptor for item ", cursor.taken() + 1);
          return o;
        }
        if (!next_record(o)) return o;
        continue;
      }
      if (n->op == Op::literal) {
        col_ += n->len;
      } else if (n->op == Op::skip) {
        col_ += n->w;
      } else if (n->op == Op::slash) {
        if (!next_record(o)) return o;
      } else {
        Element e;
        if (!cursor.next(e)) break;
        o.kind = e.kind;
        o.has_kind = true;
        if (!suits(n->op, e.kind)) {
          o.status = read_error;
          o.problem = mismatch_text(cursor.taken(), e.kind, *n, f_, "read");
          return o;
        }
        if (!field(*n, e, o)) {
          o.status = read_error;
          return o;
        }
      }
    }
    return o;
  }

 private:
  TextIn& in_;
  const Format& f_;
  std::string_view rec_;
  std::int64_t col_ = 0;  // columns from the start of the record

  bool next_record(Outcome& o) {
    col_ = 0;
    if (in_.next_record(rec_)) return true;
    o.status = read_eof;
    return false;
  }

  Field take(std::int64_t w, bool numeric) {
    std::int64_t size = static_cast<std::int64_t>(rec_.size());
    std::int64_t from = std::min(col_, size);
    std::string_view t =
        rec_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(std::min(w, size - from)));
    if (numeric) {
      std::size_t comma = t.find(',');
      if (comma != std::string_view::npos) {  // the field ends early, the next starts after the comma
        col_ += static_cast<std::int64_t>(comma) + 1;
        return {t.substr(0, comma), static_cast<std::int64_t>(comma)};
      }
    }
    col_ += w;
    return {t, w};
  }

  bool field(const Node& n, const Element& e, Outcome& o) {
    if (n.op == Op::character) {
      std::int32_t len = e.kind == Kind::raw4 ? 4 : e.len;
      Field f = take(n.w < 0 ? len : n.w, false);
      store_chars(e.p, len, f);
      return true;
    }
    Field f = take(n.w, true);
    o.field = f.text;
    if (n.op == Op::integer) {
      std::int32_t v;
      if (!parse_int(f.text, v)) return false;
      std::memcpy(e.p, &v, sizeof v);
      return true;
    }
    int d = std::max<int>(n.d, 0);
    if (e.kind == Kind::f32) {
      float v;
      if (!parse_real(f.text, d, v)) return false;
      std::memcpy(e.p, &v, sizeof v);
    } else {
      double v;
      if (!parse_real(f.text, d, v)) return false;
      std::memcpy(e.p, &v, sizeof v);
    }
    return true;
  }
};

// The offending field as shown in a diagnostic: trimmed, printable, not too long.
std::string shown(std::string_view field) {
  field = trim(field);
  constexpr std::size_t most = 40;
  std::string s;
  for (std::size_t i = 0; i < field.size() && i < most; ++i) {
    unsigned char c = static_cast<unsigned char>(field[i]);
    s += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
  }
  if (field.size() > most) s += "...";
  return s;
}

const char* value_name(Kind k) {
  switch (k) {
    case Kind::i32: return "integer";
    case Kind::f64:
    case Kind::f32: return "real";
    default: return "character";
  }
}

}  // namespace

int read_status(Units& units, int unit, const Format& format, std::initializer_list<Ref> items) {
  if (!format.ok()) return read_error;
  Reader r(units.in(unit), format);
  return r.run(items).status;
}

void read(Units& units, int unit, const Format& format, std::initializer_list<Ref> items) {
  if (!format.ok()) units.fail(unit, bad_format_text(format));
  Reader r(units.in(unit), format);
  Outcome o = r.run(items);
  if (o.status == read_ok) return;
  if (!o.problem.empty()) units.fail(unit, o.problem);
  if (o.status == read_eof)
    units.fail_input(unit, o.has_kind ? std::string("end of file while reading ") + kind_name(o.kind) : "end of file",
                     true);
  units.fail_input(unit, std::string("bad ") + value_name(o.kind) + " value '" + shown(o.field) + "'");
}

}  // namespace format
