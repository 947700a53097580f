// The format engine on the statements of one whole run: the benchmark tarvex
// case is run once with a statement log on its units, which copies every
// formatted and list-directed output statement with its values (a statement
// whose records go to two units as well); the benchmarks then write them all
// again into units that edit every record and drop it, and, as the reference,
// put std::to_chars over the numeric fields of the same output, each
// right-justified in its width.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "bench/cases.h"
#include "bench/workdir.h"
#include "format/edit.h"
#include "format/write.h"
#include "tarvex/run/driver.h"

namespace {

// The statements of a run, with copies of their values.
class Recording : public format::StatementLog {
 public:
  struct Statement {
    int units[2];                  // the unit, and a second one that takes a copy of the records (or -1)
    const format::Format* format;  // nullptr: list-directed
    std::size_t first;             // its items in args()
    std::size_t count;
  };

  void formatted(int unit, const format::Format& format, std::span<const format::Arg> items) override {
    record(unit, &format, items);
  }
  void listed(int unit, std::span<const format::Arg> items) override { record(unit, nullptr, items); }
  void copied(int to) override { statements_.back().units[1] = to; }

  // The items, pointing into the copies (valid until the next statement is recorded).
  const std::vector<format::Arg>& args() {
    args_.clear();
    for (const Item& it : items_) {
      const char* p = data_.data() + it.offset;
      switch (it.kind) {
        case format::Kind::i32:
          args_.push_back(format::Arg::array(reinterpret_cast<const std::int32_t*>(p), it.count));
          break;
        case format::Kind::f64:
          args_.push_back(format::Arg::array(reinterpret_cast<const double*>(p), it.count));
          break;
        case format::Kind::f32: args_.push_back(format::Arg::array(reinterpret_cast<const float*>(p), it.count)); break;
        case format::Kind::text: args_.push_back(format::Arg::texts(p, it.count, it.len)); break;
        case format::Kind::raw4:
          args_.push_back(format::Arg::raw(reinterpret_cast<const std::int32_t*>(p), it.count));
          break;
      }
    }
    return args_;
  }
  const std::vector<Statement>& statements() const { return statements_; }

 private:
  struct Item {
    format::Kind kind;
    std::int32_t count;
    std::int32_t len;
    std::size_t offset;
  };
  std::vector<Statement> statements_;
  std::vector<Item> items_;
  std::vector<char> data_;
  std::vector<format::Arg> args_;

  void record(int unit, const format::Format* format, std::span<const format::Arg> items) {
    statements_.push_back({{unit, -1}, format, items_.size(), items.size()});
    for (const format::Arg& a : items) {
      const std::int32_t count = a.count > 0 ? a.count : 0;
      const std::int32_t len = a.len > 0 ? a.len : 0;
      const std::size_t size = a.kind == format::Kind::f64    ? 8
                               : a.kind == format::Kind::text ? static_cast<std::size_t>(len)
                                                              : 4;
      std::size_t offset = (data_.size() + 7) & ~std::size_t{7};
      data_.resize(offset + size * static_cast<std::size_t>(count));
      const char* from = static_cast<const char*>(a.p);
      for (std::int32_t i = 0; i < count; ++i)
        std::memcpy(data_.data() + offset + size * static_cast<std::size_t>(i),
                    from + static_cast<std::ptrdiff_t>(i) * a.stride * static_cast<std::ptrdiff_t>(size), size);
      items_.push_back({a.kind, count, len, offset});
    }
  }
};

// One numeric field as the run writes it.
struct Field {
  format::Op op;
  int w;
  int d;
  bool integer;
  std::int32_t i;
  double v;
};

struct Run {
  Recording recording;
  std::vector<format::Arg> args;
  std::vector<Field> fields;
  std::set<int> units;
};

// The numeric fields of a statement, paired with its descriptors as format
// control pairs them.
void collect(const Recording::Statement& st, const format::Arg* args, std::vector<Field>& out) {
  struct Element {
    format::Kind kind;
    const char* p;
  };
  std::vector<Element> elements;
  for (std::size_t k = 0; k < st.count; ++k) {
    const format::Arg& a = args[st.first + k];
    const std::size_t size = a.kind == format::Kind::f64    ? 8
                             : a.kind == format::Kind::text ? static_cast<std::size_t>(a.len)
                                                            : 4;
    for (std::int32_t i = 0; i < a.count; ++i)
      elements.push_back({a.kind, static_cast<const char*>(a.p) + size * static_cast<std::size_t>(i)});
  }
  auto add = [&](format::Op op, int w, int d, const Element& e) {
    Field f{op, w, d, e.kind == format::Kind::i32, 0, 0.0};
    if (f.integer)
      f.i = format::int_at(e.p);
    else
      f.v = format::real_at(e.kind, e.p);
    out.push_back(f);
  };
  if (st.format == nullptr) {
    for (const Element& e : elements) {
      if (e.kind == format::Kind::i32)
        add(format::Op::integer, format::list_int_width, -1, e);
      else if (e.kind == format::Kind::f64)
        add(format::Op::general, format::list_f64_width, 17, e);
      else if (e.kind == format::Kind::f32)
        add(format::Op::general, format::list_f32_width, 8, e);
    }
    return;
  }
  const format::Format& f = *st.format;
  std::size_t next = 0;
  int i = 0;
  int end = f.pass_end();
  while (next < elements.size()) {
    if (i == end) {
      i = f.revert_begin();
      end = f.revert_end();
      continue;
    }
    const format::Step& s = f.steps()[i++];
    if (s.kind != format::Step::Kind::data) continue;
    for (std::int32_t k = 0; k < s.count && next < elements.size(); ++k) {
      const Element& e = elements[next++];
      if (s.op != format::Op::character) add(s.op, s.w, s.d, e);
    }
  }
}

// The benchmark case, run once in a directory of its own with the log on.
Run& recorded() {
  static Run* run = [] {
    auto* r = new Run;
    benchcases::Workdir work("tarvex-replay-");
    std::ofstream("bench.in") << benchcases::tarvexinput();
    format::Units units("tarvex");
    units.open_memory_in(tarvex::uin, "bench.in\n", "console");
    units.open_memory_out(tarvex::uout);
    units.set_statement_log(&r->recording);
    tarvex::run_program(units, {}, std::nullopt);
    units.set_statement_log(nullptr);
    r->args = r->recording.args();
    for (const auto& st : r->recording.statements()) {
      // The reference edits every field of the output, copies included.
      for (int u : st.units) {
        if (u < 0) continue;
        r->units.insert(u);
        collect(st, r->args.data(), r->fields);
      }
    }
    return r;
  }();
  return *run;
}

void BM_ReplayStatements(benchmark::State& state) {
  Run& run = recorded();
  std::int64_t bytes = 0;
  format::Units units("replay");
  for (auto _ : state) {
    for (int u : run.units) units.open_sink(u);
    for (const auto& st : run.recording.statements()) {
      std::span<const format::Arg> items(run.args.data() + st.first, st.count);
      if (st.format == nullptr)
        format::write_list(units, st.units[0], items);
      else if (st.units[1] < 0)
        format::write(units, st.units[0], *st.format, items);
      else
        format::write(units, std::span<const int>(st.units, 2), *st.format, items);
    }
    bytes = 0;
    for (int u : run.units) {
      units.out(u).flush();
      bytes += units.out(u).written();
    }
  }
  state.counters["statements"] = static_cast<double>(run.recording.statements().size());
  state.counters["fields"] = static_cast<double>(run.fields.size());
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ReplayStatements)->Unit(benchmark::kMillisecond)->MinTime(1.0);

std::chars_format form(format::Op op) {
  return op == format::Op::fixed     ? std::chars_format::fixed
         : op == format::Op::general ? std::chars_format::general
                                     : std::chars_format::scientific;
}

int precision(const Field& f) {
  if (f.op == format::Op::exponent) return f.d > 0 ? f.d - 1 : 0;
  return f.d;
}

void BM_ToCharsFields(benchmark::State& state) {
  Run& run = recorded();
  std::vector<char> buffer(1 << 16);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    char* p = buffer.data();
    // Once p passes this mark it returns to the start, so each field begins with at least 128
    // bytes left in the buffer, enough for widths up to 128.
    char* const limit = buffer.data() + buffer.size() - 128;
    bytes = 0;
    for (const Field& f : run.fields) {
      char text[128];
      const std::to_chars_result r = f.integer ? std::to_chars(text, text + sizeof text, f.i)
                                               : std::to_chars(text, text + sizeof text, f.v, form(f.op), precision(f));
      const int n = static_cast<int>(r.ptr - text);
      // Text wider than its field becomes asterisks, so the position always advances by w. With w
      // = 8, ten characters give eight asterisks, and five characters are written after three
      // blanks.
      if (n > f.w) {
        std::memset(p, '*', static_cast<std::size_t>(f.w));
      } else {
        std::memset(p, ' ', static_cast<std::size_t>(f.w - n));
        std::memcpy(p + (f.w - n), text, static_cast<std::size_t>(n));
      }
      p += f.w;
      bytes += f.w;
      if (p > limit) p = buffer.data();
    }
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.counters["fields"] = static_cast<double>(run.fields.size());
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ToCharsFields)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
