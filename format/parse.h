// Format specifications: parsed once into a flat tree of nodes that input walks,
// and compiled from it into a plan for output: the items of one pass over the
// format in order, groups unrolled, skips joined to what follows them. Parsing
// and compiling are constexpr, so a specification held in a constexpr variable
// is checked, and its plan made, when the program is compiled.
#pragma once

#include <cstdint>
#include <string_view>

#include "format/layout.h"

namespace format {

enum class Op : std::uint8_t {
  open,        // '(' of a group; repeat = count, jump = index of its ')'
  close,       // ')' of a group; jump = index of its '('
  integer,     // Iw, Iw.m (d = m, or -1), I0 (w = 0)
  fixed,       // Fw.d
  exponent,    // Ew.d[Ee]
  scientific,  // ESw.d[Ee]
  general,     // Gw.d[Ee]
  character,   // A (w = -1), Aw
  skip,        // nX: w = n
  slash,       // '/'
  literal,     // '...' or nH...: text offset and length in the format text
};

// Counts, widths and digits are at most Format::max_count, which 16 bits hold.
struct Node {
  Op op = Op::literal;
  bool quoted = false;      // apostrophe literal: doubled apostrophes stand for one
  std::int16_t repeat = 1;  // data descriptors, groups and slashes
  std::int16_t w = 0;       // field width (skip: column count)
  std::int16_t d = -1;      // digits after the point (integer: minimum digits m)
  std::int16_t e = 0;       // exponent digits, 0 when not given
  std::int16_t jump = 0;    // open/close: index of the matching parenthesis
  std::int32_t text = 0;    // literal: offset into the format text
  std::int32_t len = 0;     // literal: number of characters of the text
};

// The editor that a data step's fields go to, chosen when the format is
// compiled from the descriptor and the layouts of its fields: E and ES of the
// short layout (regular ones of five digits, or five, or any up to seven),
// short F and G, and the editors of every layout.
enum class Editor : std::uint8_t {
  characters,
  integer,
  fixed,
  fixed_short,
  exponent,
  exponent_short,
  exponent_short5,
  exponent_regular5,
  scientific,
  scientific_short,
  scientific_short5,
  scientific_regular5,
  general,
  general_short,
};

// One item of an output plan.
//  text:  the literal text(offset, len) `count` times
//  slash: `count` record ends
//  data:  `count` fields of the descriptor (op, w, d, e)
// The first literal or field comes after `lead` blanks, each further one after
// `gap` blanks. A numeric data step holds the layouts of its fields after
// either (what the editors work out once, whatever the values).
struct Step {
  enum class Kind : std::uint8_t { text, slash, data };
  Kind kind = Kind::text;
  Op op = Op::literal;
  std::int16_t w = 0;
  std::int16_t d = -1;
  std::int16_t e = 0;
  std::int32_t lead = 0;
  std::int32_t gap = 0;
  std::int32_t count = 1;
  std::uint16_t text = 0;
  std::uint16_t len = 0;
  Editor editor = Editor::characters;
  bool narrow = false;  // lead, gap and w at most 64: its fields go by the batch
  bool single = false;  // one narrow field, and not a step that repeats alone
  detail::Layout at_lead;
  detail::Layout at_gap;
  // floor(n / count) = (n * inverse) >> inverse_shift for 0 <= n < 256 (a
  // division by the constant, Granlund and Montgomery).
  std::uint32_t inverse = 0;
  std::uint8_t inverse_shift = 0;
};

constexpr void set_inverse(Step& t) {
  int l = 0;  // 2^(l-1) < count <= 2^l
  while ((std::int64_t{1} << l) < t.count) ++l;
  t.inverse_shift = static_cast<std::uint8_t>(8 + l);
  t.inverse = static_cast<std::uint32_t>(((std::int64_t{1} << (8 + l)) + t.count - 1) / t.count);
}

// The layout of a field of descriptor (op, w, d, e) after lead blanks, for
// output: what the editors' fast paths take.
constexpr detail::Layout output_layout(Op op, int lead, int w, int d, int e) {
  switch (op) {
    case Op::integer: return detail::int_layout(lead, w, d);
    case Op::fixed: return detail::fixed_layout(lead, w, d);
    case Op::exponent: return detail::exp_layout(lead, w, d, e, false);
    case Op::scientific: return detail::exp_layout(lead, w, d, e, true);
    case Op::general: return detail::general_layout(lead, w, d, e, 0);
    default: return detail::declined_layout(lead, w);
  }
}

// The editor of a data step (at_lead and at_gap set).
constexpr Editor editor_of(const Step& t) {
  const detail::Layout& a = t.at_lead;
  const detail::Layout& b = t.at_gap;
  // A step of one field uses the layout after its lead only.
  const bool short_layout = a.short_layout && (t.count == 1 || b.short_layout);
  const bool regular5 = short_layout && a.n == 5 && a.regular && (t.count == 1 || b.regular);
  switch (t.op) {
    case Op::integer: return Editor::integer;
    case Op::fixed: return short_layout ? Editor::fixed_short : Editor::fixed;
    case Op::exponent:
      if (!short_layout) return Editor::exponent;
      return regular5 ? Editor::exponent_regular5 : a.n == 5 ? Editor::exponent_short5 : Editor::exponent_short;
    case Op::scientific:
      if (!short_layout) return Editor::scientific;
      return regular5 ? Editor::scientific_regular5 : a.n == 5 ? Editor::scientific_short5 : Editor::scientific_short;
    case Op::general: return short_layout ? Editor::general_short : Editor::general;
    default: return Editor::characters;
  }
}

constexpr bool is_data(Op op) {
  return op == Op::integer || op == Op::fixed || op == Op::exponent || op == Op::scientific || op == Op::general ||
         op == Op::character;
}

class Format {
 public:
  static constexpr int max_nodes = 64;
  static constexpr int max_depth = 16;
  static constexpr std::int32_t max_count = 32767;  // repeat counts, widths, digits
  // Characters of literals, skips and slashes plus group entries in one pass over
  // the format, with the repeat counts of groups without a data descriptor
  // multiplied out. Each repetition of a group with a data descriptor takes an item,
  // so this bounds what a statement writes, skips or loops over between two items:
  // "(32767(32767(1H*)))" is refused, "(32767(32767I5))" is not.
  static constexpr std::int64_t max_pass_work = 1 << 20;

  // The text must outlive the Format (literals refer into it); string literals do.
  constexpr explicit Format(std::string_view spec) : text_(spec) { parse(); }

  constexpr bool ok() const { return error_ == nullptr; }
  constexpr const char* error() const { return error_; }  // what is wrong, or nullptr
  constexpr int error_at() const { return error_at_; }    // offset in the text
  constexpr std::string_view text() const { return text_; }
  constexpr int size() const { return count_; }
  constexpr const Node& operator[](int i) const { return nodes_[i]; }
  // Where format control restarts when the final ')' is reached with items left.
  constexpr int revert_to() const { return revert_; }
  // Whether the part from revert_to() to the end holds a data descriptor.
  constexpr bool revert_has_data() const { return revert_has_data_; }
  constexpr bool has_data() const { return has_data_; }

  // The output plan: steps [0, pass_end()) for the first pass over the format,
  // [revert_begin(), size of steps) for every pass after a reversion (which may
  // be the first pass again: revert_begin() 0 and the same end). A format whose
  // plan would not fit has none and is written by walking its nodes.
  static constexpr int max_steps = 24;
  constexpr bool has_plan() const { return plan_ok_; }
  constexpr const Step* steps() const { return steps_; }
  constexpr int pass_end() const { return pass_end_; }
  constexpr int revert_begin() const { return revert_begin_; }
  constexpr int revert_end() const { return revert_end_; }
  // The step that format control goes through alone between reversions
  // (revert_end() - revert_begin() is 1), or -1; and the last step of the
  // first pass when it is that same step once more (its fields after the same
  // blanks, where the first pass ends), so that it goes on record by record
  // straight away: or -1.
  constexpr int alone() const { return revert_end_ - revert_begin_ == 1 ? revert_end_ - 1 : -1; }
  constexpr int pass_alone() const { return pass_alone_; }

  // Literal text of node i (apostrophe literals still hold their doubled quotes).
  constexpr std::string_view literal(const Node& n) const {
    return text_.substr(static_cast<std::size_t>(n.text), static_cast<std::size_t>(n.len));
  }

 private:
  std::string_view text_;
  Node nodes_[max_nodes] = {};
  Node spare_ = {};
  int count_ = 0;
  int revert_ = 1;
  bool revert_has_data_ = false;
  bool has_data_ = false;
  const char* error_ = nullptr;
  int error_at_ = 0;
  std::size_t pos_ = 0;
  Step steps_[max_steps] = {};
  int nsteps_ = 0;
  int pass_end_ = 0;
  int revert_begin_ = 0;
  int revert_end_ = 0;
  int pass_alone_ = -1;
  bool plan_ok_ = false;

  constexpr void fail(const char* why) {
    if (std::is_constant_evaluated()) {
      throw why;  // a bad specification in a constant expression does not compile
    }
    if (error_ == nullptr) {
      error_ = why;
      error_at_ = static_cast<int>(pos_);
    }
  }

  static constexpr char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
  static constexpr bool digit(char c) { return c >= '0' && c <= '9'; }

  constexpr void blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  constexpr char peek() {
    blanks();
    return pos_ < text_.size() ? upper(text_[pos_]) : '\0';
  }
  // An unsigned count (blanks between digits are ignored); -1 when none is there.
  constexpr std::int32_t number() {
    if (!digit(peek())) return -1;
    std::int32_t v = 0;
    while (digit(peek())) {
      v = v * 10 + (text_[pos_] - '0');
      ++pos_;
      if (v > max_count) {
        fail("number too large in format");
        return -1;
      }
    }
    return v;
  }
  // The next free node; once the format is too long, a spare node that the
  // failed parse may scribble on.
  constexpr Node* add(Op op) {
    Node* n = &spare_;
    if (count_ == max_nodes) {
      fail("format too long");
    } else {
      n = &nodes_[count_++];
    }
    *n = Node{};
    n->op = op;
    return n;
  }

  constexpr void parse() {
    if (peek() != '(') return fail("format must begin with (");
    int stack[max_depth] = {};
    int depth = 0;
    ++pos_;
    add(Op::open);
    stack[depth++] = 0;
    bool need_item = false;  // after a comma an item must follow
    while (ok()) {
      char c = peek();
      if (c == '\0') return fail("format ends before its closing )");
      if (c == ',') {
        if (need_item) return fail("empty item in format");
        ++pos_;
        need_item = true;
        continue;
      }
      if (c == ')') {
        if (need_item && !(count_ > 0 && nodes_[count_ - 1].op == Op::slash)) return fail("empty item in format");
        ++pos_;
        int open = stack[--depth];
        Node* n = add(Op::close);
        n->jump = static_cast<std::int16_t>(open);
        nodes_[open].jump = static_cast<std::int16_t>(count_ - 1);
        need_item = false;
        if (depth == 0) break;
        continue;
      }
      need_item = false;
      if (c == '/') {
        ++pos_;
        add(Op::slash);
        continue;
      }
      if (c == '\'' || c == '"') {
        quoted_literal(text_[pos_]);
        continue;
      }
      std::int32_t count = number();
      if (!ok()) return;
      c = peek();
      if (c == '(') {
        if (count == 0) return fail("zero repeat count in format");
        if (depth == max_depth) return fail("groups nested too deeply in format");
        ++pos_;
        Node* n = add(Op::open);
        n->repeat = static_cast<std::int16_t>(count < 0 ? 1 : count);
        stack[depth++] = count_ - 1;
        continue;
      }
      if (c == 'H') {
        if (count <= 0) return fail("H literal needs a length");
        ++pos_;
        if (text_.size() - pos_ < static_cast<std::size_t>(count)) return fail("H literal runs past the format");
        Node* n = add(Op::literal);
        n->text = static_cast<std::int32_t>(pos_);
        n->len = count;
        pos_ += static_cast<std::size_t>(count);
        continue;
      }
      if (c == 'X') {
        ++pos_;
        Node* n = add(Op::skip);
        n->w = static_cast<std::int16_t>(count < 0 ? 1 : count);
        continue;
      }
      if (c == '/' && count > 0) {
        ++pos_;
        Node* n = add(Op::slash);
        n->repeat = static_cast<std::int16_t>(count);
        continue;
      }
      if (count == 0) return fail("zero repeat count in format");
      data_descriptor(count < 0 ? 1 : count);
    }
    if (!ok()) return;
    if (peek() != '\0') return fail("text after the closing ) of the format");
    finish();
  }

  constexpr void quoted_literal(char quote) {
    ++pos_;  // opening apostrophe
    std::size_t start = pos_;
    bool doubled = false;
    for (;;) {
      if (pos_ >= text_.size()) return fail("literal runs past the format");
      if (text_[pos_] == quote) {
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == quote) {
          doubled = true;
          pos_ += 2;
          continue;
        }
        break;
      }
      ++pos_;
    }
    Node* n = add(Op::literal);
    n->text = static_cast<std::int32_t>(start);
    n->len = static_cast<std::int32_t>(pos_ - start);
    n->quoted = doubled;
    n->w =
        static_cast<std::int16_t>(static_cast<unsigned char>(quote));  // the delimiter, to undouble the text on output
    ++pos_;                                                            // closing apostrophe
  }

  constexpr void data_descriptor(std::int32_t repeat) {
    char c = peek();
    Op op;
    if (c == 'I')
      op = Op::integer;
    else if (c == 'F')
      op = Op::fixed;
    else if (c == 'G')
      op = Op::general;
    else if (c == 'A')
      op = Op::character;
    else if (c == 'E')
      op = Op::exponent;
    else
      return fail("unknown edit descriptor in format");
    ++pos_;
    if (op == Op::exponent && peek() == 'S') {
      op = Op::scientific;
      ++pos_;
    }
    Node* n = add(op);
    n->repeat = static_cast<std::int16_t>(repeat);
    std::int32_t w = number();
    if (!ok()) return;
    if (op == Op::character) {
      if (w == 0) return fail("A field of width 0 in format");
      n->w = static_cast<std::int16_t>(w);  // -1 for plain A
      return;
    }
    if (w < 0) return fail("edit descriptor without a width");
    n->w = static_cast<std::int16_t>(w);
    if (op == Op::integer) {
      if (peek() == '.') {
        ++pos_;
        n->d = static_cast<std::int16_t>(number());
        if (n->d < 0) return fail("I descriptor without its minimum digits");
        if (w > 0 && n->d > w) return fail("I minimum digits exceed the width");
      }
      return;
    }
    if (w == 0) return fail("real edit descriptor of width 0");
    if (peek() != '.') return fail("real edit descriptor without its digits");
    ++pos_;
    n->d = static_cast<std::int16_t>(number());
    if (n->d < 0) return fail("real edit descriptor without its digits");
    if (op != Op::fixed && peek() == 'E') {
      std::size_t save = pos_;
      ++pos_;
      std::int32_t e = number();
      if (e > 0) {
        n->e = static_cast<std::int16_t>(e);
      } else if (e == 0) {
        return fail("exponent width 0 in format");
      } else {
        pos_ = save;  // an E descriptor follows without a comma
      }
    }
  }

  constexpr void finish() {
    // Format reversion restarts at the group that closes last before the final ')'.
    revert_ = 1;
    for (int i = count_ - 2; i > 0; --i) {
      if (nodes_[i].op == Op::close) {
        revert_ = nodes_[i].jump;
        break;
      }
    }
    std::int64_t times[max_depth + 1] = {1};
    int depth = 0;
    std::int64_t work = 0;
    for (int i = 1; i < count_ - 1 && work <= max_pass_work; ++i) {
      const Node& n = nodes_[i];
      std::int64_t t = times[depth];
      if (n.op == Op::open) {
        bool data = false;
        for (int j = i + 1; j < n.jump; ++j) data = data || is_data(nodes_[j].op);
        std::int64_t r = data ? t : t * n.repeat;
        work += r;
        times[++depth] = r > max_pass_work ? max_pass_work + 1 : r;
      } else if (n.op == Op::close) {
        --depth;
      } else if (n.op == Op::literal) {
        work += t * n.len;
      } else if (n.op == Op::skip) {
        work += t * n.w;
      } else if (n.op == Op::slash) {
        work += t * n.repeat;
      }
    }
    if (work > max_pass_work) return fail("format writes too much between two items");
    for (int i = 0; i < count_; ++i) {
      if (is_data(nodes_[i].op)) {
        has_data_ = true;
        if (i >= revert_) revert_has_data_ = true;
      }
    }
    compile();
  }

  // ---- the output plan

  // Node visits that compiling one pass may take; a format beyond it (groups of
  // large repeat counts) keeps to walking its nodes.
  static constexpr int max_visits = 4096;

  struct Compiler {
    Format& f;
    int visits = 0;
    std::int64_t pending = 0;  // blanks of skips not yet joined to a step
    int first = 0;             // steps before it belong to an earlier pass
    bool ok = true;

    // A new step; when the plan is full, false, and the plan is given up.
    // (Indices, not pointers tested against null: a sanitized constant
    // evaluation cannot compare those.)
    constexpr bool add(Step::Kind kind) {
      if (f.nsteps_ == max_steps) {
        ok = false;
        return false;
      }
      f.steps_[f.nsteps_] = Step{};
      f.steps_[f.nsteps_++].kind = kind;
      return true;
    }
    constexpr Step& added() { return f.steps_[f.nsteps_ - 1]; }
    // Whether this pass has a step yet; its last one is added().
    constexpr bool any() const { return f.nsteps_ > first; }
    constexpr std::int32_t take_lead() {
      const std::int64_t lead = pending;
      pending = 0;
      if (lead > 0x7fffffff) ok = false;
      return static_cast<std::int32_t>(lead);
    }
    // Whether one more literal or field after `lead` blanks can join step t.
    static constexpr bool joins(const Step& t, std::int32_t lead) {
      return t.count < 0x3fffffff && (t.count == 1 || t.gap == lead);
    }
    static constexpr void join(Step& t, std::int32_t lead, std::int32_t count) {
      if (t.count == 1) t.gap = lead;
      t.count += count;
    }
    constexpr void text(std::size_t offset, std::size_t len) {
      // An empty literal writes nothing, but like any literal it sets down the
      // blanks of a skip before it.
      if (len == 0 && pending == 0) return;
      if (offset + len > 0xffff) {
        ok = false;
        return;
      }
      const std::int32_t lead = take_lead();
      if (any() && added().kind == Step::Kind::text && added().text == offset && added().len == len &&
          joins(added(), lead)) {
        join(added(), lead, 1);
        return;
      }
      if (!add(Step::Kind::text)) return;
      Step& s = added();
      s.lead = lead;
      s.text = static_cast<std::uint16_t>(offset);
      s.len = static_cast<std::uint16_t>(len);
    }
    // A literal; an apostrophe literal with doubled delimiters goes in pieces,
    // each ending with the first of a pair.
    constexpr void literal(const Node& n) {
      std::size_t at = static_cast<std::size_t>(n.text);
      const std::size_t end = at + static_cast<std::size_t>(n.len);
      if (!n.quoted) return text(at, end - at);
      const char quote = static_cast<char>(n.w);
      while (at < end) {
        std::size_t q = at;
        while (q < end && f.text_[q] != quote) ++q;
        if (q == end) return text(at, end - at);
        text(at, q + 1 - at);
        at = q + 2 < end ? q + 2 : end;
      }
    }
    constexpr void slash(std::int32_t times) {
      pending = 0;  // a record end drops the blanks of a skip
      if (any() && added().kind == Step::Kind::slash && added().count < 0x40000000) {
        added().count += times;
        return;
      }
      if (add(Step::Kind::slash)) added().count = times;
    }
    // count fields of n's descriptor, each after lead blanks.
    constexpr void fields(const Node& n, std::int32_t lead, std::int32_t count) {
      if (any()) {
        Step& prev = added();
        if (prev.kind == Step::Kind::data && prev.op == n.op && prev.w == n.w && prev.d == n.d && prev.e == n.e &&
            prev.count <= 0x3fffffff - count && joins(prev, lead)) {
          join(prev, lead, count);
          return;
        }
      }
      if (!add(Step::Kind::data)) return;
      Step& s = added();
      s.op = n.op;
      s.w = n.w;
      s.d = n.d;
      s.e = n.e;
      s.lead = lead;
      s.gap = lead;
      s.count = count;
    }
    // A data descriptor repeated `times`: the blanks of a skip before it stand
    // before its first field only.
    constexpr void data(const Node& n, std::int32_t times) {
      const std::int32_t lead = take_lead();
      if (lead == 0) return fields(n, 0, times);
      fields(n, lead, 1);
      if (times > 1) fields(n, 0, times - 1);
    }

    // The nodes from `start` to the final ')', entering groups as their repeat
    // counts say: the order in which format control meets them.
    constexpr void pass(int start) {
      struct Level {
        int open;
        std::int32_t left;
      };
      Level stack[max_depth + 1] = {};
      int depth = 0;
      int i = start;
      while (ok) {
        if (++visits > max_visits) {
          ok = false;
          return;
        }
        const Node& n = f.nodes_[i];
        switch (n.op) {
          case Op::open:
            stack[depth++] = {i, n.repeat};
            ++i;
            continue;
          case Op::close:
            if (depth == 0) return;  // the final ')'
            if (--stack[depth - 1].left > 0) {
              i = stack[depth - 1].open + 1;
            } else {
              --depth;
              ++i;
            }
            continue;
          case Op::literal: literal(n); break;
          case Op::skip: pending += n.w; break;
          case Op::slash: slash(n.repeat); break;
          default: data(n, n.repeat); break;
        }
        ++i;
      }
    }
  };

  constexpr void compile() {
    Compiler c{*this};
    c.pass(1);
    pass_end_ = nsteps_;
    if (revert_ > 1) {
      c.pending = 0;
      c.first = nsteps_;
      revert_begin_ = nsteps_;
      c.pass(revert_);
      revert_end_ = nsteps_;
    } else {
      revert_begin_ = 0;
      revert_end_ = pass_end_;
    }
    plan_ok_ = c.ok;
    if (!plan_ok_) {
      nsteps_ = pass_end_ = revert_begin_ = revert_end_ = 0;
    }
    for (int i = 0; i < nsteps_; ++i) {
      Step& t = steps_[i];
      if (t.kind != Step::Kind::data) continue;
      t.at_lead = output_layout(t.op, t.lead, t.w, t.d, t.e);
      t.at_gap = output_layout(t.op, t.gap, t.w, t.d, t.e);
      t.editor = editor_of(t);
      t.narrow =
          t.lead <= detail::layout_max_width && t.gap <= detail::layout_max_width && t.w <= detail::layout_max_width;
      set_inverse(t);
    }
    pass_alone_ = -1;
    if (plan_ok_ && revert_end_ - revert_begin_ == 1 && revert_begin_ == pass_end_ && pass_end_ > 0) {
      const Step& a = steps_[pass_end_ - 1];
      const Step& b = steps_[revert_begin_];
      if (a.kind == Step::Kind::data && b.kind == Step::Kind::data && a.op == b.op && a.w == b.w && a.d == b.d &&
          a.e == b.e && a.lead == b.lead && a.gap == b.gap && a.count == b.count)
        pass_alone_ = pass_end_ - 1;
    }
    for (int i = 0; i < nsteps_; ++i) {
      Step& t = steps_[i];
      t.single = t.kind == Step::Kind::data && t.count == 1 && t.narrow && i != alone() && i != pass_alone_;
    }
  }
};

// Format control: hands out the edit descriptors of a specification in order,
// entering groups as their repeat counts say. next() returns nullptr at the final
// ')'; the caller then ends (no items left) or calls revert() and goes on.
class Walker {
 public:
  constexpr explicit Walker(const Format& f) : f_(f) { stack_[0] = {0, 1}; }

  constexpr const Node* next() {
    if (left_ > 0) {
      --left_;
      return &f_[cur_];
    }
    for (;;) {
      const Node& n = f_[i_];
      switch (n.op) {
        case Op::open:
          stack_[depth_++] = {i_, n.repeat};
          ++i_;
          continue;
        case Op::close:
          if (depth_ == 1) return nullptr;  // the final ')'; stays here
          if (--stack_[depth_ - 1].left > 0) {
            i_ = stack_[depth_ - 1].open + 1;
          } else {
            --depth_;
            ++i_;
          }
          continue;
        default:
          cur_ = i_++;
          left_ = n.repeat - 1;
          return &n;
      }
    }
  }

  // Restart after the final ')'. False when the restarted part has no data
  // descriptor, so that items left over could never be taken.
  constexpr bool revert() {
    depth_ = 1;
    left_ = 0;
    i_ = f_.revert_to();
    return f_.revert_has_data();
  }

 private:
  struct Level {
    int open;
    std::int32_t left;
  };
  const Format& f_;
  Level stack_[Format::max_depth + 1] = {};
  int depth_ = 1;
  int i_ = 1;
  int cur_ = 0;
  std::int32_t left_ = 0;
};

}  // namespace format
