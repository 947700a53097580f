#include "format/write.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "format/check.h"
#include "format/cursor.h"
#include "format/edit.h"
#include "format/fast.h"

namespace format {

namespace {

namespace fast = detail::fast;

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

// ---- walking the nodes (formats without a plan) ------------------------------

void put_field(TextOut& out, const Node& n, const Cursor<Arg>::Element& e) {
  if (n.op == Op::character) {
    put_chars(out, e.p, e.kind == Kind::raw4 ? 4 : e.len, n.w);
    return;
  }
  char* p = out.reserve(std::max<int>(n.w, edit_room));
  int k = 0;
  switch (n.op) {
    case Op::integer: k = edit_int(p, int_at(e.p), n.w, n.d); break;
    case Op::fixed: k = edit_fixed(p, real_at(e.kind, e.p), n.w, n.d); break;
    case Op::exponent: k = edit_exp(p, real_at(e.kind, e.p), n.w, n.d, n.e); break;
    case Op::scientific: k = edit_sci(p, real_at(e.kind, e.p), n.w, n.d, n.e); break;
    case Op::general: k = edit_general(p, real_at(e.kind, e.p), n.w, n.d, n.e, 0); break;
    default: break;
  }
  out.commit(k);
}

void walk_format(Units& units, int unit, TextOut& out, const Format& format, std::span<const Arg> items) {
  Walker walk(format);
  Cursor<Arg> cursor(items.data(), items.data() + items.size());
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

// ---- following the plan ------------------------------------------------------

// The elements of an item list in order, one pointer step each.
class Elements {
 public:
  Elements(const Arg* begin, const Arg* end) : it_(begin), end_(end) {}

  bool left() { return left_ > 0 || advance(); }
  // The next element; left() must have said there is one.
  const char* take() {
    --left_;
    ++taken_;
    const char* p = p_;
    p_ += step_;
    return p;
  }
  Kind kind() const { return kind_; }
  std::int32_t len() const { return len_; }
  // The elements left in the current item (left() first), and taking n of them:
  // the first is at(), the others step() apart.
  std::int32_t in_item() const { return left_; }
  const char* at() const { return p_; }
  std::ptrdiff_t step() const { return step_; }
  void skip(std::int32_t n) {
    left_ -= n;
    taken_ += n;
    p_ += step_ * n;
  }
  std::int64_t taken() const { return taken_; }

 private:
  const Arg* it_;
  const Arg* end_;
  const char* p_ = nullptr;
  std::ptrdiff_t step_ = 0;
  std::int32_t left_ = 0;
  std::int32_t len_ = 0;
  Kind kind_ = Kind::i32;
  std::int64_t taken_ = 0;

  bool advance() {
    while (it_ != end_) {
      const Arg& a = *it_++;
      if (a.count <= 0) continue;
      kind_ = a.kind;
      p_ = static_cast<const char*>(a.p);
      left_ = a.count;
      if (a.kind == Kind::text) {
        len_ = a.len < 0 ? 0 : a.len;
        step_ = static_cast<std::ptrdiff_t>(a.stride) * len_;
      } else {
        step_ = static_cast<std::ptrdiff_t>(a.stride) * (a.kind == Kind::f64 ? 8 : 4);
      }
      return true;
    }
    return false;
  }
};

// n (0 to 32) characters from src to dst by fixed-size moves that stay within
// both (overlapping ones for the lengths between).
[[gnu::always_inline]] inline void copy_short(char* dst, const char* src, int n) {
  if (n >= 8) {
    if (n >= 16) {
      std::memcpy(dst, src, 16);
      std::memcpy(dst + n - 16, src + n - 16, 16);
      return;
    }
    std::memcpy(dst, src, 8);
    std::memcpy(dst + n - 8, src + n - 8, 8);
    return;
  }
  if (n >= 4) {
    std::memcpy(dst, src, 4);
    std::memcpy(dst + n - 4, src + n - 4, 4);
    return;
  }
  if (n > 0) {
    dst[0] = src[0];
    dst[n >> 1] = src[n >> 1];
    dst[n - 1] = src[n - 1];
  }
}

void put_text(TextOut& out, const Step& s, const char* text) {
  if (s.count == 1 && s.lead <= 32 && s.len <= 32) {  // the usual literal: after a few blanks, short
    char* p = out.reserve(64);
    std::memcpy(p, "                                ", 32);
    copy_short(p + s.lead, text + s.text, s.len);
    out.commit(s.lead + s.len);
    return;
  }
  const std::int64_t total = s.lead + (static_cast<std::int64_t>(s.len) + s.gap) * s.count - s.gap;
  if (total <= 256) {
    char* p = out.reserve(static_cast<int>(total));
    std::memset(p, ' ', static_cast<std::size_t>(s.lead));
    char* q = p + s.lead;
    for (std::int32_t k = 0; k < s.count; ++k) {
      if (k > 0) {
        std::memset(q, ' ', static_cast<std::size_t>(s.gap));
        q += s.gap;
      }
      std::memcpy(q, text + s.text, s.len);
      q += s.len;
    }
    out.commit(static_cast<int>(total));
    return;
  }
  for (std::int32_t k = 0; k < s.count; ++k) {
    out.skip(k == 0 ? s.lead : s.gap);
    out.put(std::string_view(text + s.text, s.len));
  }
}

// The numeric editors by descriptor: the fast path on a field's layout
// (fast::declined when it leaves the value to exact()), and the exact editor.
struct Desc {
  int w;
  int d;
  int e;
};
using detail::Layout;
#define TVM_FIELD [[gnu::always_inline]] static
// Any: the editor of every layout of the descriptor (what a short layout's
// editor leaves).
struct IntField {
  using Any = IntField;
  TVM_FIELD int fast(char* p, const Layout& m, std::int32_t v) { return fast::put_int(p, m, v); }
  static int exact(char* p, const Desc& f, std::int32_t v) { return detail::exact_int(p, v, f.w, f.d); }
};
// The editors of every layout are called, not inlined: the short layouts'
// editors below, inlined, take the usual fields.
struct FixedField {
  using Any = FixedField;
  TVM_FIELD int fast(char* p, const Layout& m, double v) { return fast::put_fixed_any(p, m, v); }
  static int exact(char* p, const Desc& f, double v) { return detail::exact_fixed(p, v, f.w, f.d); }
};
// Fw.d of at most 9 columns (Layout::short_layout).
struct ShortFixedField : FixedField {
  TVM_FIELD int fast(char* p, const Layout& m, double v) { return fast::put_fixed_short(p, m, v); }
};
// E (LeadDigit false) and ES.
template <bool LeadDigit>
struct ExpField {
  using Any = ExpField;
  TVM_FIELD int fast(char* p, const Layout& m, double v) { return fast::put_exp_long(p, m, v); }
  static int exact(char* p, const Desc& f, double v) {
    return LeadDigit ? detail::exact_sci(p, v, f.w, f.d, f.e) : detail::exact_exp(p, v, f.w, f.d, f.e);
  }
};
// Their short layout (Layout::short_layout) with N digits (0: any up to 7).
template <bool LeadDigit, int N>
struct ShortExpField : ExpField<LeadDigit> {
  TVM_FIELD int fast(char* p, const Layout& m, double v) { return fast::put_exp_short<LeadDigit, N>(p, m, v); }
};
// The short layout with five digits, regular (Layout::regular).
template <bool LeadDigit>
struct RegularExpField : ExpField<LeadDigit> {
  TVM_FIELD int fast(char* p, const Layout& m, double v) { return fast::put_exp_regular5<LeadDigit>(p, m, v); }
};
struct GeneralField {
  using Any = GeneralField;
  TVM_FIELD int fast(char* p, const Layout& m, double v) { return fast::put_general_any(p, m, v); }
  static int exact(char* p, const Desc& f, double v) { return detail::exact_general(p, v, f.w, f.d, f.e, 0); }
};
// Gw.d of the short layout.
struct ShortGeneralField : GeneralField {
  TVM_FIELD int fast(char* p, const Layout& m, double v) { return fast::put_general_short(p, m, v); }
};
#undef TVM_FIELD

[[noreturn]] void mismatch(Units& units, int unit, const Format& f, const Step& s, std::int64_t item, Kind kind) {
  Node n;
  n.op = s.op;
  n.w = s.w;
  n.d = s.d;
  n.e = s.e;
  units.fail(unit, mismatch_text(item, kind, n, f, "write"));
}

// Fields of one descriptor, at most this many in one stretch of the buffer.
constexpr int batch_fields = 128;

// The value of an element: a real of either kind, or an integer.
struct F64 {
  static double at(const char* p) { return real_at(Kind::f64, p); }
};
struct F32 {
  static double at(const char* p) { return real_at(Kind::f32, p); }
};
struct I32 {
  static std::int32_t at(const char* p) { return int_at(p); }
};

// The exact editor's field after `lead` blanks at q, where the fast path
// declined; the characters written.
template <class Field, class T>
[[gnu::noinline, gnu::cold]] int put_exact(char* q, int lead, const Desc& f, T v) {
  std::memset(q, ' ', static_cast<std::size_t>(lead));
  return lead + Field::exact(q + lead, f, v);
}

// One field at q after the blanks of its layout: the fast path, or the exact
// editor when it declines. Returns the characters written: for every real
// field its blanks and w (what both editors write), for I0 what the editor says.
template <class Field, class Read>
[[gnu::always_inline]] inline int put_one(char* q, const Layout& form, const Desc& f, const char* at) {
  const auto v = Read::at(at);
  if constexpr (std::is_same_v<Read, I32>) {
    const int len = Field::fast(q, form, v);
    if (len >= 0) return form.lead + len;
    return put_exact<Field>(q, form.lead, f, v);
  } else {
    if (Field::fast(q, form, v) < 0) put_exact<Field>(q, form.lead, f, v);
    return form.lead + form.w;
  }
}

// n numeric fields from elements `step` bytes apart, at q: the first with the
// blanks of form `first` and the others with those of `next`; with per > 0
// (n a multiple of it) records of per fields, each so, one after another with
// the characters `end` of a plain record end between them (the last record's
// end is the caller's). Returns where the characters end. Out of line, so
// that the loop has the registers to itself; the layouts are its own copies,
// which the stores into the buffer cannot change (a char store may change any
// object whose address is known outside).
template <class Field, class Read>
[[gnu::noinline]] char* edit_run(char* q, const Layout first, const Layout next, const Desc f, const char* at,
                                 std::ptrdiff_t step, int n, int per, std::string_view end) {
  const int record = per > 0 ? per : n;  // the fields of one record, or all of them
  for (int r = 0; r < n; r += record) {
    if (r > 0) {
      std::memcpy(q, end.data(), 2);
      q += end.size();
    }
    q += put_one<Field, Read>(q, first, f, at);
    for (int k = 1; k < record; ++k) q += put_one<Field, Read>(q, next, f, at += step);
    at += step;
  }
  return q;
}

// The same into the buffer at once.
template <class Field, class Read>
[[gnu::always_inline]] inline void put_numbers(TextOut& out, const Layout& first, const Layout& next, const Desc& f,
                                               const char* at, std::ptrdiff_t step, int n, int per,
                                               std::string_view end) {
  const int room = std::max(first.lead, next.lead) + std::max(f.w, edit_room) + 2;
  char* const start = out.reserve(n * room + fast::slack);
  out.commit(static_cast<int>(edit_run<Field, Read>(start, first, next, f, at, step, n, per, end) - start));
}

template <class Field>
[[gnu::always_inline]] inline void put_numbers(TextOut& out, const Layout& first, const Layout& next, const Desc& f,
                                               Kind kind, const char* at, std::ptrdiff_t step, int n, int per,
                                               std::string_view end) {
  if constexpr (std::is_same_v<Field, IntField>) {
    put_numbers<Field, I32>(out, first, next, f, at, step, n, per, end);
  } else if (kind == Kind::f64) {
    put_numbers<Field, F64>(out, first, next, f, at, step, n, per, end);
  } else {
    put_numbers<Field, F32>(out, first, next, f, at, step, n, per, end);
  }
}

// Fields of the step from element after element, whichever items they are in
// (scalars one after another), into one stretch of the buffer: from field k
// of the step up to its end, or as far as the elements go; returns the step's
// field after the last one written.
template <class Field>
std::int32_t put_elements(Units& units, int unit, TextOut& out, const Format& format, const Step& s, Elements& elements,
                          std::int32_t k) {
  const Desc f{s.w, s.d, s.e};
  const int fields = std::min(s.count - k, batch_fields);
  const int room = std::max(s.at_lead.lead, s.at_gap.lead) + std::max(f.w, edit_room) + 2;
  char* const start = out.reserve(fields * room + fast::slack);
  char* q = start;
  for (int i = 0; i < fields && elements.left(); ++i, ++k) {
    const Kind kind = elements.kind();
    if (!suits(s.op, kind)) {
      out.commit(static_cast<int>(q - start));
      mismatch(units, unit, format, s, elements.taken() + 1, kind);
    }
    const Layout& layout = k == 0 ? s.at_lead : s.at_gap;
    const char* at = elements.take();
    if constexpr (std::is_same_v<Field, IntField>) {
      q += put_one<Field, I32>(q, layout, f, at);
    } else if (kind == Kind::f64) {
      q += put_one<Field, F64>(q, layout, f, at);
    } else {
      q += put_one<Field, F32>(q, layout, f, at);
    }
  }
  out.commit(static_cast<int>(q - start));
  return k;
}

// One field of a step whose fields or blanks are wider than the batches
// take, after `lead` blanks, from the element at `at`.
template <class Field>
[[gnu::noinline]] void put_wide(TextOut& out, const Step& s, Kind kind, const char* at, std::int32_t lead) {
  out.skip(lead);
  const Layout alone = output_layout(s.op, 0, s.w, s.d, s.e);
  put_numbers<Field>(out, alone, alone, Desc{s.w, s.d, s.e}, kind, at, 0, 1, 0, {});
}

// The numeric fields of a data step, by the editor Field with the forms of a
// field after the step's lead and after its gap; as put_fields().
template <class Field>
[[gnu::noinline]] bool put_numeric_fields(Units& units, int unit, TextOut& out, const Format& format, const Step& s,
                                          Elements& elements, bool repeats) {
  const Layout& at_lead = s.at_lead;
  const Layout& at_gap = s.at_gap;
  const bool narrow = s.lead <= edit_room && s.gap <= edit_room && s.w <= edit_room;
  const Desc f{s.w, s.d, s.e};
  const std::string_view end = out.plain_record_end();
  for (;;) {
    std::int32_t k = 0;
    while (k < s.count) {
      if (!elements.left()) return false;
      const Kind kind = elements.kind();
      if (!suits(s.op, kind)) mismatch(units, unit, format, s, elements.taken() + 1, kind);
      if (!narrow) {  // wide fields and long skips go one at a time
        put_wide<typename Field::Any>(out, s, kind, elements.at(), k == 0 ? s.lead : s.gap);
        elements.skip(1);
        ++k;
        continue;
      }
      if (elements.in_item() == 1 && s.count - k > 1) {  // scalars
        k = put_elements<Field>(units, unit, out, format, s, elements, k);
        continue;
      }
      // A batch of fields from this item: the whole records that its elements
      // fill (up to a batch, the last one's end left to what follows), or the
      // rest of the step's fields that it holds.
      std::int32_t n = std::min(s.count - k, std::min(elements.in_item(), batch_fields));
      std::int32_t per = 0;
      if (repeats && k == 0 && !end.empty() && s.count <= batch_fields) {
        const std::uint32_t most = static_cast<std::uint32_t>(std::min(elements.in_item(), batch_fields));
        const std::int32_t records = static_cast<std::int32_t>((most * s.inverse) >> s.inverse_shift);
        if (records > 0) {
          n = records * s.count;
          per = s.count;
        }
      }
      put_numbers<Field>(out, k == 0 ? at_lead : at_gap, at_gap, f, kind, elements.at(), elements.step(), n, per, end);
      elements.skip(n);
      k = per > 0 ? s.count : k + n;
    }
    if (!repeats || !elements.left()) return true;
    out.end_record();  // the reversion, back to this same step
  }
}

// The fields of a numeric data step by the editor Field; false when the items
// ran out before them. With `repeats` the step is all that format control goes
// through between two reversions: record after record of its fields, as long
// as items are left. The usual steps go straight to their editor: one field,
// or all the step's fields from one item.
template <class Field>
[[gnu::noinline]] bool put_fields(Units& units, int unit, TextOut& out, const Format& format, const Step& s,
                                  Elements& elements, bool repeats) {
  if (!s.narrow) return put_numeric_fields<Field>(units, unit, out, format, s, elements, repeats);
  const Desc f{s.w, s.d, s.e};
  for (;;) {
    if (!elements.left()) return false;
    const Kind kind = elements.kind();
    if (!suits(s.op, kind)) mismatch(units, unit, format, s, elements.taken() + 1, kind);
    const std::int32_t have = elements.in_item();
    if (have < s.count || s.count > batch_fields)  // fields from several items, or many
      return put_numeric_fields<Field>(units, unit, out, format, s, elements, repeats);
    // Whole records from this item: one, or when the step repeats as many as
    // the item fills (up to a batch), the record ends between them.
    std::int32_t records = 1;
    const std::string_view end = out.plain_record_end();
    if (repeats && !end.empty()) {
      const std::uint32_t most = static_cast<std::uint32_t>(std::min(have, batch_fields));
      records = static_cast<std::int32_t>((most * s.inverse) >> s.inverse_shift);
    }
    const std::int32_t n = records * s.count;
    put_numbers<Field>(out, s.at_lead, s.at_gap, f, kind, elements.at(), elements.step(), n, s.count, end);
    elements.skip(n);
    if (!repeats || !elements.left()) return true;
    out.end_record();  // the reversion, back to this same step
  }
}

// The field of a step of one (Step::single), from the next element; false
// when none is left.
template <class Field>
[[gnu::noinline]] bool put_single(Units& units, int unit, TextOut& out, const Format& format, const Step& s,
                                  Elements& elements) {
  if (!elements.left()) return false;
  const Kind kind = elements.kind();
  if (!suits(s.op, kind)) mismatch(units, unit, format, s, elements.taken() + 1, kind);
  char* const q = out.reserve(2 * edit_room + fast::slack);
  const char* at = elements.take();
  const Desc f{s.w, s.d, s.e};
  if constexpr (std::is_same_v<Field, IntField>) {
    out.commit(put_one<Field, I32>(q, s.at_lead, f, at));
  } else if (kind == Kind::f64) {
    out.commit(put_one<Field, F64>(q, s.at_lead, f, at));
  } else {
    out.commit(put_one<Field, F32>(q, s.at_lead, f, at));
  }
  return true;
}

// The character fields of a data step; as put_fields().
bool put_character_fields(Units& units, int unit, TextOut& out, const Format& format, const Step& s, Elements& elements,
                          bool repeats) {
  for (;;) {
    for (std::int32_t k = 0; k < s.count; ++k) {
      if (!elements.left()) return false;
      const Kind kind = elements.kind();
      if (!suits(s.op, kind)) mismatch(units, unit, format, s, elements.taken() + 1, kind);
      const char* at = elements.take();
      out.skip(k == 0 ? s.lead : s.gap);
      put_chars(out, at, kind == Kind::raw4 ? 4 : elements.len(), s.w);
    }
    if (!repeats || !elements.left()) return true;
    out.end_record();
  }
}

void follow_plan(Units& units, int unit, TextOut& out, const Format& format, std::span<const Arg> items) {
  const Step* const steps = format.steps();
  const char* text = format.text().data();
  Elements elements(items.data(), items.data() + items.size());
  const Step* next = steps;
  const Step* end = steps + format.pass_end();
  // The step that reversion restarts when it is the only one there goes
  // record by record, and so does the first pass's last step when it is the
  // same.
  const Step* const alone = format.alone() < 0 ? nullptr : steps + format.alone();
  const Step* const pass_alone = format.pass_alone() < 0 ? nullptr : steps + format.pass_alone();
  for (;;) {
    if (next == end) {
      if (!elements.left()) break;
      out.end_record();
      if (!format.revert_has_data())
        units.fail(unit, cat("format ", format.text(), " has no edit descriptor for item ", elements.taken() + 1));
      next = steps + format.revert_begin();
      end = steps + format.revert_end();
      continue;
    }
    const Step& s = *next++;
    if (s.kind == Step::Kind::text) {
      put_text(out, s, text);
      continue;
    }
    if (s.kind == Step::Kind::slash) {
      for (std::int32_t k = 0; k < s.count; ++k) out.end_record();
      continue;
    }
    const bool repeats = &s == alone || &s == pass_alone;
    bool more = true;
    auto with = [&]<class Field>() {
      return s.single ? put_single<Field>(units, unit, out, format, s, elements)
                      : put_fields<Field>(units, unit, out, format, s, elements, repeats);
    };
    switch (s.editor) {
      case Editor::integer: more = with.template operator()<IntField>(); break;
      case Editor::fixed: more = with.template operator()<FixedField>(); break;
      case Editor::fixed_short: more = with.template operator()<ShortFixedField>(); break;
      case Editor::exponent: more = with.template operator()<ExpField<false>>(); break;
      case Editor::exponent_short: more = with.template operator()<ShortExpField<false, 0>>(); break;
      case Editor::exponent_short5: more = with.template operator()<ShortExpField<false, 5>>(); break;
      case Editor::exponent_regular5: more = with.template operator()<RegularExpField<false>>(); break;
      case Editor::scientific: more = with.template operator()<ExpField<true>>(); break;
      case Editor::scientific_short: more = with.template operator()<ShortExpField<true, 0>>(); break;
      case Editor::scientific_short5: more = with.template operator()<ShortExpField<true, 5>>(); break;
      case Editor::scientific_regular5: more = with.template operator()<RegularExpField<true>>(); break;
      case Editor::general: more = with.template operator()<GeneralField>(); break;
      case Editor::general_short: more = with.template operator()<ShortGeneralField>(); break;
      case Editor::characters: more = put_character_fields(units, unit, out, format, s, elements, repeats); break;
    }
    if (!more) break;
  }
  out.end_record();
}

}  // namespace

void write(Units& units, int unit, const Format& format, std::initializer_list<Arg> items) {
  write(units, unit, format, std::span<const Arg>(items.begin(), items.size()));
}

void write(Units& units, int unit, const Format& format, std::span<const Arg> items) {
  if (StatementLog* log = units.statement_log()) log->formatted(unit, format, items);
  if (!format.ok()) units.fail(unit, bad_format_text(format));
  TextOut& out = units.out(unit);
  if (out.discards()) return;
  if (format.has_plan()) {
    follow_plan(units, unit, out, format, items);
  } else {
    walk_format(units, unit, out, format, items);
  }
}

void write(Units& units, std::initializer_list<int> to, const Format& format, std::initializer_list<Arg> items) {
  write(units, std::span<const int>(to.begin(), to.size()), format, std::span<const Arg>(items.begin(), items.size()));
}

void write(Units& units, std::span<const int> to, const Format& format, std::span<const Arg> items) {
  if (to.empty()) return;
  if (StatementLog* log = units.statement_log()) {
    log->formatted(to[0], format, items);
    for (std::size_t i = 1; i < to.size(); ++i) log->copied(to[i]);
  }
  if (!format.ok()) units.fail(to[0], bad_format_text(format));
  // The records are edited into the buffer of the first unit that keeps them,
  // with room for all of them reserved first, so that they are still there
  // to copy; should they not have fitted after all (the buffer written out
  // meanwhile), the other units have them edited again.
  std::size_t k = 0;
  while (k < to.size() && units.out(to[k]).discards()) ++k;
  if (k == to.size()) return;
  TextOut& first = units.out(to[k]);
  auto edit = [&](int unit, TextOut& out) {
    if (format.has_plan()) {
      follow_plan(units, unit, out, format, items);
    } else {
      walk_format(units, unit, out, format, items);
    }
  };
  std::int64_t elements = 0;
  for (const Arg& a : items) elements += a.count > 0 ? a.count : 0;
  constexpr std::int64_t room_per_element = 2 * edit_room + 2;  // what a field's editing may reserve
  const std::int64_t room = 256 + room_per_element * elements;
  const std::string_view end = first.plain_record_end();
  if (!format.has_plan() || end.empty() || room > TextOut::buffer_size / 4) {
    for (std::size_t i = k; i < to.size(); ++i)
      if (TextOut& out = units.out(to[i]); !out.discards()) edit(to[i], out);
    return;
  }
  char* const start = first.reserve(static_cast<int>(room));
  const std::int64_t written = first.written();
  edit(to[k], first);
  const bool kept = first.written() == written && !first.failed();
  const std::string_view records(start, kept ? static_cast<std::size_t>(first.reserve(0) - start) : 0);
  for (std::size_t i = k + 1; i < to.size(); ++i) {
    TextOut& out = units.out(to[i]);
    if (out.discards()) continue;
    if (kept && &out != &first && out.plain_record_end() == end) {
      out.put(records);
    } else {
      edit(to[i], out);
    }
  }
}

namespace detail {

void write_walking(Units& units, int unit, const Format& format, std::span<const Arg> items) {
  if (!format.ok()) units.fail(unit, bad_format_text(format));
  TextOut& out = units.out(unit);
  if (out.discards()) return;
  walk_format(units, unit, out, format, items);
}

}  // namespace detail

namespace {

constexpr detail::Layout list_int_layout = detail::int_layout(0, list_int_width, -1);
constexpr detail::Layout list_f64_layout = detail::general_layout(0, list_f64_width, 17, 3, 1);
constexpr detail::Layout list_f32_layout = detail::general_layout(0, list_f32_width, 8, 2, 1);

}  // namespace

void write_list(Units& units, int unit, std::initializer_list<Arg> items) {
  write_list(units, unit, std::span<const Arg>(items.begin(), items.size()));
}

void write_list(Units& units, int unit, std::span<const Arg> items) {
  if (StatementLog* log = units.statement_log()) log->listed(unit, items);
  TextOut& out = units.out(unit);
  if (out.discards()) return;
  Elements elements(items.data(), items.data() + items.size());
  out.put(' ');
  bool first = true;
  bool after_char = false;
  while (elements.left()) {
    const Kind kind = elements.kind();
    const char* at = elements.take();
    const bool character = is_char(kind);
    const bool blank = !first && !(character && after_char);
    first = false;
    after_char = character;
    if (character) {
      if (blank) out.put(' ');
      put_chars(out, at, kind == Kind::raw4 ? 4 : elements.len(), -1);
      continue;
    }
    // The list-directed forms' fast paths straight into the buffer, with
    // their slack; the exact editors where they decline.
    const int lead = blank ? 1 : 0;
    char* p = out.reserve(lead + edit_room + fast::slack);
    p[0] = ' ';
    char* const q = p + lead;
    int k;
    if (kind == Kind::i32) {
      const std::int32_t v = int_at(at);
      k = fast::put_int(q, list_int_layout, v);
      if (k < 0) k = detail::exact_int(q, v, list_int_width, -1);
    } else if (kind == Kind::f64) {
      const double v = real_at(kind, at);
      k = fast::put_general(q, list_f64_layout, v, 1);
      if (k < 0) k = detail::exact_general(q, v, list_f64_width, 17, 3, 1);
    } else {
      const double v = real_at(kind, at);
      k = fast::put_general(q, list_f32_layout, v, 1);
      if (k < 0) k = detail::exact_general(q, v, list_f32_width, 8, 2, 1);
    }
    out.commit(lead + k);
  }
  out.end_record();
}

}  // namespace format
