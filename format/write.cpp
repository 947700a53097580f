#include "format/write.h"

#include <algorithm>
#include <cstring>

#include "format/check.h"
#include "format/cursor.h"
#include "format/edit.h"

namespace fio {

namespace {

// Room that every editor may use, whatever its width.
constexpr int edit_room = 64;

void put_literal(TextOut& out, const Format& f, const Node& n) {
  std::string_view t = f.literal(n);
  if (!n.quoted) {
    out.put(t);
    return;
  }
  const char quote = static_cast<char>(n.w);
  while (!t.empty()) {
    std::size_t q = t.find(quote);
    if (q == std::string_view::npos) {
      out.put(t);
      return;
    }
    out.put(t.substr(0, q + 1));  // the first of a doubled pair stands for both
    t.remove_prefix(std::min(q + 2, t.size()));
  }
}

void put_blanks(TextOut& out, int n) {
  char* p = out.reserve(n);
  std::memset(p, ' ', static_cast<std::size_t>(n));
  out.commit(n);
}

// A writes all characters; Aw right-justifies in w columns or keeps the leftmost w.
void put_chars(TextOut& out, const char* s, int len, int w) {
  if (w < 0 || w == len) {
    out.put(std::string_view(s, static_cast<std::size_t>(len)));
  } else if (w > len) {
    put_blanks(out, w - len);
    out.put(std::string_view(s, static_cast<std::size_t>(len)));
  } else {
    out.put(std::string_view(s, static_cast<std::size_t>(w)));
  }
}

double real_value(const Cursor<Arg>::Element& e) {
  if (e.kind == Kind::f32) {
    float f;
    std::memcpy(&f, e.p, sizeof f);
    return static_cast<double>(f);
  }
  double d;
  std::memcpy(&d, e.p, sizeof d);
  return d;
}

std::int32_t int_value(const Cursor<Arg>::Element& e) {
  std::int32_t v;
  std::memcpy(&v, e.p, sizeof v);
  return v;
}

void put_field(TextOut& out, const Node& n, const Cursor<Arg>::Element& e) {
  if (n.op == Op::character) {
    put_chars(out, e.p, e.kind == Kind::raw4 ? 4 : e.len, n.w);
    return;
  }
  char* p = out.reserve(std::max(n.w, edit_room));
  int k = 0;
  switch (n.op) {
    case Op::integer: k = edit_int(p, int_value(e), n.w, n.d); break;
    case Op::fixed: k = edit_fixed(p, real_value(e), n.w, n.d); break;
    case Op::exponent: k = edit_exp(p, real_value(e), n.w, n.d, n.e); break;
    case Op::scientific: k = edit_sci(p, real_value(e), n.w, n.d, n.e); break;
    case Op::general: k = edit_general(p, real_value(e), n.w, n.d, n.e, 0); break;
    default: break;
  }
  out.commit(k);
}

}  // namespace

void write(Units& units, int unit, const Format& format, std::initializer_list<Arg> items) {
  if (!format.ok()) units.fail(unit, bad_format_text(format));
  TextOut& out = units.out(unit);
  if (out.discards()) return;
  Walker walk(format);
  Cursor<Arg> cursor(items.begin(), items.end());
  for (;;) {
    const Node* n = walk.next();
    if (n == nullptr) {
      if (!cursor.left()) break;
      out.end_record();
      if (!walk.revert())
        units.fail(unit, cat("format ", format.text(), " has no edit descriptor for item ", cursor.taken() + 1));
      continue;
    }
    if (n->op == Op::literal) {
      put_literal(out, format, *n);
    } else if (n->op == Op::skip) {
      out.skip(n->w);
    } else if (n->op == Op::slash) {
      out.end_record();
    } else {
      Cursor<Arg>::Element e;
      if (!cursor.next(e)) break;
      if (!suits(n->op, e.kind)) units.fail(unit, mismatch_text(cursor.taken(), e.kind, *n, format, "write"));
      put_field(out, *n, e);
    }
  }
  out.end_record();
}

void write_list(Units& units, int unit, std::initializer_list<Arg> items) {
  TextOut& out = units.out(unit);
  if (out.discards()) return;
  Cursor<Arg> cursor(items.begin(), items.end());
  Cursor<Arg>::Element e;
  out.put(' ');
  bool first = true;
  bool after_char = false;
  while (cursor.next(e)) {
    bool character = is_char(e.kind);
    if (!first && !(character && after_char)) out.put(' ');
    first = false;
    after_char = character;
    if (character) {
      put_chars(out, e.p, e.kind == Kind::raw4 ? 4 : e.len, -1);
      continue;
    }
    char* p = out.reserve(edit_room);
    int k = 0;
    if (e.kind == Kind::i32) {
      k = edit_list(p, int_value(e));
    } else if (e.kind == Kind::f64) {
      k = edit_list(p, real_value(e));
    } else {
      float f;
      std::memcpy(&f, e.p, sizeof f);
      k = edit_list(p, f);
    }
    out.commit(k);
  }
  out.end_record();
}

}  // namespace fio
