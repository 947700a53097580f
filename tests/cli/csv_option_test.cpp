// The --csv files of both programs against their reports, on whole runs of every
// example (and of the reviewed inputs that halt, fail a station or raise the
// flags): each value the report prints is read from its column, and the CSV
// value, edited with the report's descriptor, gives the same characters. Also:
// a CSV file that cannot be created or written ends the run with a diagnostic
// naming it and status 2, and the files go where -o and a batch put the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "format/edit.h"
#include "tests/support/process.h"

namespace {

namespace ts = testsupport;
namespace fs = std::filesystem;

const fs::path source = fs::path(TEST_DATA_DIR) / ".." / "..";
const fs::path data = TEST_DATA_DIR;

// ---------------------------------------------------------------- reading

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t lf = text.find('\n', at);
    if (lf == std::string::npos) lf = text.size();
    std::string line = text.substr(at, lf - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = lf + 1;
  }
  return lines;
}

// An RFC 4180 file: a header and records of fields, quoted fields unquoted.
struct Csv {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::map<std::string, std::size_t> column;

  const std::string& at(std::size_t row, const std::string& name) const {
    static const std::string none;
    auto c = column.find(name);
    EXPECT_NE(c, column.end()) << "no column " << name;
    if (c == column.end() || row >= rows.size() || c->second >= rows[row].size()) return none;
    return rows[row][c->second];
  }
};

Csv read_csv(const fs::path& file) {
  const std::string text = ts::read_file(file);
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false;
  bool any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
      continue;
    }
    any = true;
    if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      record.push_back(field);
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // the line end of a CR LF build
    } else if (c == '\n') {
      record.push_back(field);
      field.clear();
      records.push_back(record);
      record.clear();
      any = false;
    } else {
      field += c;
    }
  }
  EXPECT_FALSE(quoted) << file << ": a quoted field does not end";
  EXPECT_FALSE(any) << file << ": the last record has no line end";
  Csv csv;
  if (records.empty()) {
    ADD_FAILURE() << file << ": no header";
    return csv;
  }
  csv.header = records.front();
  for (std::size_t k = 0; k < csv.header.size(); ++k) csv.column[csv.header[k]] = k;
  csv.rows.assign(records.begin() + 1, records.end());
  for (std::size_t r = 0; r < csv.rows.size(); ++r)
    EXPECT_EQ(csv.rows[r].size(), csv.header.size()) << file << " record " << r + 2;
  return csv;
}

double todouble(const std::string& s) {
  if (s == "nan") return std::nan("");
  if (s == "inf") return HUGE_VAL;
  if (s == "-inf") return -HUGE_VAL;
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  EXPECT_TRUE(r.ec == std::errc() && r.ptr == s.data() + s.size()) << "not a number: '" << s << "'";
  return v;
}

// A float field read back as a float, then widened exactly as the report widens it.
double fromfloat(const std::string& s) {
  if (s == "nan" || s == "inf" || s == "-inf") return todouble(s);
  float v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  EXPECT_TRUE(r.ec == std::errc() && r.ptr == s.data() + s.size()) << "not a float: '" << s << "'";
  return static_cast<double>(v);
}

std::string trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return "";
  const std::size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

std::string column(const std::string& line, std::size_t from, std::size_t width) {
  if (from >= line.size()) return std::string(width, ' ');
  std::string f = line.substr(from, width);
  f.resize(width, ' ');
  return f;
}

// The fields of a record written with a repeated descriptor of the given width
// from column 12, and of its continuation lines (12 blanks, then fields).
std::vector<std::string> fields(const std::vector<std::string>& lines, std::size_t& i, std::size_t width,
                                std::size_t first = 12) {
  std::vector<std::string> out;
  auto take = [&](const std::string& line) {
    for (std::size_t at = first; at < line.size(); at += width) {
      const std::string f = column(line, at, width);
      if (trimmed(f).empty()) break;
      out.push_back(f);
    }
  };
  take(lines[i++]);
  while (i < lines.size() && lines[i].size() > 12 && lines[i].compare(0, 12, std::string(12, ' ')) == 0 &&
         lines[i][12] != ' ')
    take(lines[i++]);
  return out;
}

// The value edited as the report edits it.
std::string fixed(double v, int w, int d) {
  char buf[128];
  return std::string(buf, static_cast<std::size_t>(format::edit_fixed(buf, v, w, d)));
}
std::string sci(double v, int w, int d) {
  char buf[128];
  return std::string(buf, static_cast<std::size_t>(format::edit_sci(buf, v, w, d, 0)));
}
std::string general(double v, int w, int d) {
  char buf[128];
  return std::string(buf, static_cast<std::size_t>(format::edit_general(buf, v, w, d, 0, 0)));
}
std::string integer(int v, int w) {
  char buf[128];
  return std::string(buf, static_cast<std::size_t>(format::edit_int(buf, v, w, -1)));
}

// ---------------------------------------------------------------- runs

struct Example {
  std::string name;
  fs::path dir;       // its input files
  std::string input;  // the one the run names
};

void PrintTo(const Example& e, std::ostream* os) { *os << e.name; }

// The inputs the example's run script answers the prompt with.
std::vector<Example> examples(std::string_view prefix) {
  std::vector<Example> found;
  const std::regex answer(R"(echo\s+(\S+)\s*\|)");
  for (const auto& e : fs::directory_iterator(source / "examples")) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || !fs::is_regular_file(e.path() / "run")) continue;
    const std::string script = ts::read_file(e.path() / "run");
    std::smatch m;
    if (std::regex_search(script, m, answer)) found.push_back({name, e.path(), m[1].str()});
  }
  std::sort(found.begin(), found.end(), [](const Example& a, const Example& b) { return a.name < b.name; });
  return found;
}

// Runs the program with --csv in a fresh directory holding the example's inputs.
void runcsv(const fs::path& exe, const Example& ex, const ts::TempDir& work) {
  for (const auto& e : fs::directory_iterator(ex.dir))
    if (e.is_regular_file() && e.path().filename() != "run")
      fs::copy_file(e.path(), work / e.path().filename().string());
  const ts::RunResult r = ts::run_program(exe, work.path(), std::nullopt, {"--csv", ex.input});
  // A halt or a station without a solution ends the run with status 1 and one
  // line that says so.
  ASSERT_LE(r.status, 1) << ex.name << ": " << r.err;
  if (r.status == 0) {
    ASSERT_EQ(r.err, "") << ex.name;
  } else {
    ASSERT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << ex.name << ": " << r.err;
    ASSERT_EQ(r.err.find(exe.stem().string() + ": " + ex.input + ": "), 0u) << ex.name << ": " << r.err;
  }
}

// ---------------------------------------------------------------- tarvex

// One printed result of the report.
struct Print {
  std::string tau;
  std::string qc;
  std::vector<std::string> x;                             // F8.5, the temperature table's positions
  std::vector<std::vector<std::string>> temp;             // F8.1, [row from the back face][station]
  std::vector<std::string> eta;                           // F6.3, from the back face
  std::map<std::string, std::vector<std::string>> block;  // ES12.4 by heading word
};

std::vector<Print> tarvexprints(const std::vector<std::string>& lines) {
  std::vector<Print> prints;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(" TAU=", 0) != 0) continue;
    Print p;
    p.tau = column(lines[i], 5, 10);
    while (++i < lines.size() && lines[i].find("QC=") == std::string::npos) {
    }
    p.qc = column(lines[i], 17, 11);
    while (++i < lines.size() && lines[i].rfind(" ETA      X=", 0) != 0) {
    }
    p.x = fields(lines, i, 8);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> etas;
    while (i < lines.size() && !trimmed(lines[i]).empty()) {
      etas.push_back(column(lines[i], 0, 6));
      rows.push_back(fields(lines, i, 8));
    }
    p.temp.assign(rows.rbegin(), rows.rend());
    p.eta.assign(etas.rbegin(), etas.rend());
    for (const char* word : {"MDOT", "MCDOT", "DELTA", "QRAT", "PRAT", "QS", "QRR", "QCOMB"}) {
      const std::string heading = std::string(14, ' ') + word + "(N)--";
      while (++i < lines.size() && lines[i].rfind(heading, 0) != 0) {
      }
      ++i;
      if (i < lines.size() && lines[i].rfind(" ETA      X=", 0) == 0) ++i;
      if (i < lines.size()) p.block[word] = fields(lines, i, 12);
      --i;
    }
    prints.push_back(p);
  }
  return prints;
}

class TarvexCsv : public ::testing::TestWithParam<Example> {};

TEST_P(TarvexCsv, RecordsAgreeWithTheReport) {
  const Example& ex = GetParam();
  ts::TempDir work;
  runcsv(TARVEX_EXE, ex, work);
  const std::vector<Print> prints = tarvexprints(lines_of(ts::read_file(work / "tarvex.out")));
  ASSERT_FALSE(prints.empty());
  const Csv surface = read_csv(work / "tarvex-surface.csv");
  const Csv field = read_csv(work / "tarvex-field.csv");
  EXPECT_EQ(surface.header, (std::vector<std::string>{"case", "tau", "n", "x", "delta", "recession", "tsurf", "tback",
                                                      "mdot", "mcdot", "msdot", "qc", "qr", "qs", "qcomb"}));
  EXPECT_EQ(field.header, (std::vector<std::string>{"case", "tau", "n", "m", "x", "eta", "depth", "t"}));
  std::size_t sr = 0;  // next record of each file
  std::size_t fr = 0;
  int lastcase = 1;
  std::map<std::pair<int, int>, double> start;  // (case, station): thickness plus recession
  for (std::size_t k = 0; k < prints.size(); ++k) {
    const Print& p = prints[k];
    const std::size_t l = p.x.size();
    const std::size_t s = p.temp.size();
    SCOPED_TRACE(ex.name + ", print " + std::to_string(k + 1) + " at tau" + p.tau);
    ASSERT_LE(sr + l, surface.rows.size());
    ASSERT_LE(fr + l * s, field.rows.size());
    for (std::size_t n = 1; n <= l; ++n, ++sr) {
      const int c = static_cast<int>(todouble(surface.at(sr, "case")));
      EXPECT_TRUE(c == lastcase || c == lastcase + 1) << "case " << c << " after " << lastcase;
      lastcase = c;
      EXPECT_EQ(surface.at(sr, "n"), std::to_string(n));
      EXPECT_EQ(fixed(todouble(surface.at(sr, "tau")), 10, 4), p.tau);
      EXPECT_EQ(fixed(todouble(surface.at(sr, "x")), 8, 5), p.x[n - 1]) << "x, station " << n;
      EXPECT_EQ(fixed(todouble(surface.at(sr, "tsurf")), 8, 1), p.temp[s - 1][n - 1]) << "tsurf, station " << n;
      EXPECT_EQ(fixed(todouble(surface.at(sr, "tback")), 8, 1), p.temp[0][n - 1]) << "tback, station " << n;
      for (const auto& [name, word] : std::map<std::string, std::string>{
               {"mdot", "MDOT"}, {"mcdot", "MCDOT"}, {"delta", "DELTA"}, {"qs", "QS"}, {"qcomb", "QCOMB"}}) {
        ASSERT_EQ(p.block.at(word).size(), l) << word;
        EXPECT_EQ(sci(todouble(surface.at(sr, name)), 12, 4), p.block.at(word)[n - 1]) << name << ", station " << n;
      }
      // qc = qrat * qc1, both printed with five digits.
      const double qc = todouble(surface.at(sr, "qc"));
      const double product = todouble(trimmed(p.block.at("QRAT")[n - 1])) * todouble(trimmed(p.qc));
      EXPECT_NEAR(qc, product, 2e-4 * std::fabs(product)) << "qc, station " << n;
      EXPECT_GE(todouble(surface.at(sr, "qr")), 0.0);
      // The one mass-loss mechanism of a station: the other rate is 0 (or both
      // are still the starting rate).
      const double mdot = todouble(surface.at(sr, "mdot"));
      const double mc = todouble(surface.at(sr, "mcdot"));
      const double ms = todouble(surface.at(sr, "msdot"));
      EXPECT_TRUE((ms == 0 && mc == mdot) || (mc == 0 && ms == mdot) || (ms == mdot && mc == mdot))
          << "mdot " << mdot << " mcdot " << mc << " msdot " << ms;
      // The recession is measured from the thickness of the case start.
      const double whole = todouble(surface.at(sr, "delta")) + todouble(surface.at(sr, "recession"));
      auto [at, fresh] = start.emplace(std::make_pair(c, static_cast<int>(n)), whole);
      if (!fresh) {
        EXPECT_NEAR(whole, at->second, 1e-12 * std::fabs(at->second));
      }
      for (std::size_t m = 1; m <= s; ++m, ++fr) {
        EXPECT_EQ(field.at(fr, "case"), surface.at(sr, "case"));
        EXPECT_EQ(field.at(fr, "tau"), surface.at(sr, "tau"));
        EXPECT_EQ(field.at(fr, "x"), surface.at(sr, "x"));
        EXPECT_EQ(field.at(fr, "n"), std::to_string(n));
        EXPECT_EQ(field.at(fr, "m"), std::to_string(m));
        const double eta = todouble(field.at(fr, "eta"));
        EXPECT_EQ(fixed(eta, 6, 3), p.eta[m - 1]) << "eta, row " << m;
        EXPECT_EQ(todouble(field.at(fr, "depth")), todouble(surface.at(sr, "delta")) * (1 - eta))
            << "depth, node " << m << "," << n;
        EXPECT_EQ(fixed(todouble(field.at(fr, "t")), 8, 1), p.temp[m - 1][n - 1]) << "t, node " << m << "," << n;
      }
    }
  }
  EXPECT_EQ(sr, surface.rows.size()) << "records after the last print";
  EXPECT_EQ(fr, field.rows.size()) << "records after the last print";
}

std::vector<Example> tarvexruns() {
  std::vector<Example> runs = examples("tarvex-");
  // Halts: the printed results before the halt are the last records.
  for (const char* c : {"deltmin", "negative", "diverging"})
    runs.push_back({std::string("halt-") + c, data / "tarvex-cases" / c, "tarvex.in"});
  return runs;
}

std::string runname(const ::testing::TestParamInfo<Example>& info) {
  std::string n = info.param.name;
  std::replace(n.begin(), n.end(), '-', '_');
  return n;
}

INSTANTIATE_TEST_SUITE_P(Runs, TarvexCsv, ::testing::ValuesIn(tarvexruns()), runname);

// The history against the debug log: a record per station at every case start
// ("Initial tauZero,deltau,tau": tauo, then the end of the first step) and
// after every step (" Update tau": the end of the next step), the times as the
// log prints them; and against the prints: the records of the step that printed
// hold that print's values.
struct LoggedTime {
  int ncase;
  std::string tau;  // F12.4
  bool start;       // the case start, else after a step
  int l;
};

std::vector<LoggedTime> loggedtimes(const std::vector<std::string>& lines) {
  std::vector<LoggedTime> times;
  int ncase = 0, l = 0;
  std::string next;  // the end of the next step, as the last line gave it
  for (const std::string& line : lines) {
    if (line.rfind(" L=", 0) == 0) l = std::stoi(line.substr(3));
    if (line.rfind("Initial tauZero,deltau,tau", 0) == 0) {
      times.push_back({++ncase, column(line, 26, 12), true, l});
      next = column(line, 50, 12);
    } else if (line.rfind(" Update tau,deltau,rodpc,ropcpp", 0) == 0) {
      times.push_back({ncase, next, false, l});
      next = column(line, 31, 12);
    }
  }
  return times;
}

TEST_P(TarvexCsv, HistoryHasARecordPerStationAtEveryCaseStartAndStep) {
  const Example& ex = GetParam();
  ts::TempDir work;
  runcsv(TARVEX_EXE, ex, work);
  const Csv history = read_csv(work / "tarvex-history.csv");
  EXPECT_EQ(history.header,
            (std::vector<std::string>{"case", "tau", "n", "x", "delta", "runrecession", "tsurf", "tback", "mdot"}));
  const std::vector<LoggedTime> times = loggedtimes(lines_of(ts::read_file(work / "tarvex.dbg")));
  ASSERT_FALSE(times.empty());
  std::size_t hr = 0;
  std::map<int, double> first;  // station: the thickness of the first case start
  for (const LoggedTime& t : times) {
    SCOPED_TRACE(ex.name + ", case " + std::to_string(t.ncase) + " at tau" + t.tau + (t.start ? " (start)" : ""));
    ASSERT_LE(hr + static_cast<std::size_t>(t.l), history.rows.size());
    for (int n = 1; n <= t.l; ++n, ++hr) {
      EXPECT_EQ(history.at(hr, "case"), std::to_string(t.ncase));
      EXPECT_EQ(history.at(hr, "n"), std::to_string(n));
      EXPECT_EQ(fixed(todouble(history.at(hr, "tau")), 12, 4), t.tau);
      const double delta = todouble(history.at(hr, "delta"));
      first.emplace(n, delta);
      EXPECT_EQ(todouble(history.at(hr, "runrecession")), first.at(n) - delta) << "station " << n;
    }
  }
  EXPECT_EQ(hr, history.rows.size()) << "records beyond the logged steps";
}

TEST_P(TarvexCsv, HistoryHoldsTheValuesOfEveryPrint) {
  const Example& ex = GetParam();
  ts::TempDir work;
  runcsv(TARVEX_EXE, ex, work);
  const Csv surface = read_csv(work / "tarvex-surface.csv");
  const Csv history = read_csv(work / "tarvex-history.csv");
  // The prints: groups of l surface records of one case and tau.
  struct Group {
    std::size_t first, size;
  };
  std::vector<Group> prints;
  for (std::size_t r = 0; r < surface.rows.size(); ++r)
    if (surface.at(r, "n") == "1")
      prints.push_back({r, 1});
    else
      ++prints.back().size;
  // A halt prints in the middle of a step, which has no record.
  if (ex.name.rfind("halt-", 0) == 0) prints.pop_back();
  const char* const same[] = {"case", "n", "x", "delta", "tsurf", "tback", "mdot"};
  std::size_t hr = 0;
  for (std::size_t k = 0; k < prints.size(); ++k) {
    const Group& p = prints[k];
    SCOPED_TRACE(ex.name + ", print " + std::to_string(k + 1) + " at tau " + surface.at(p.first, "tau"));
    auto matches = [&](std::size_t at) {
      if (at + p.size > history.rows.size()) return false;
      for (std::size_t j = 0; j < p.size; ++j)
        for (const char* name : same)
          if (history.at(at + j, name) != surface.at(p.first + j, name)) return false;
      return true;
    };
    while (hr < history.rows.size() && !matches(hr)) ++hr;
    ASSERT_LT(hr, history.rows.size()) << "no history records with the values of the print";
    // The end-of-case print shows the time one step on; the others the step's.
    const bool lastofcase =
        k + 1 == prints.size() || surface.at(prints[k + 1].first, "case") != surface.at(p.first, "case");
    if (!lastofcase) {
      EXPECT_EQ(history.at(hr, "tau"), surface.at(p.first, "tau"));
    }
    hr += p.size;
  }
}

// The groups echoed in the debug log, one a case: each member's values in
// array element order (a run "k*v" as k values), as the echo writes them.
std::vector<std::map<std::string, std::vector<double>>> echoedgroups(const std::vector<std::string>& lines) {
  std::vector<std::map<std::string, std::vector<double>>> groups;
  std::string member;
  bool in = false;
  for (const std::string& line : lines) {
    if (line == "&D2430") {
      groups.emplace_back();
      in = true;
      continue;
    }
    if (!in) continue;
    if (line == " /") {
      in = false;
      continue;
    }
    std::string_view rest = line;
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos && line.size() > 1 && std::isupper(static_cast<unsigned char>(line[1]))) {
      member = trimmed(line.substr(0, eq));
      rest.remove_prefix(eq + 1);
    }
    std::vector<double>& values = groups.back()[member];
    for (std::size_t at = 0; at < rest.size();) {
      std::size_t comma = rest.find(',', at);
      if (comma == std::string_view::npos) comma = rest.size();
      const std::string item = trimmed(rest.substr(at, comma - at));
      at = comma + 1;
      if (item.empty()) continue;
      const std::size_t star = item.find('*');
      const int copies = star == std::string::npos ? 1 : std::stoi(item.substr(0, star));
      const double v = std::strtod(item.c_str() + (star == std::string::npos ? 0 : star + 1), nullptr);
      values.insert(values.end(), static_cast<std::size_t>(copies), v);
    }
  }
  return groups;
}

// The records of a case start hold the state the case starts from, as its
// group (echoed in the debug log) gives it: the time tauo, the thickness
// deltao and the mass-loss rate mdoto of each station, the surface and
// back-face temperatures t(s, n) and t(1, n) of the starting field, and the
// stations' positions (n - 1) xo / (l - 1) as the grid sums them.
TEST_P(TarvexCsv, HistoryCaseStartsHoldTheStartingStateOfTheirCase) {
  const Example& ex = GetParam();
  ts::TempDir work;
  runcsv(TARVEX_EXE, ex, work);
  const Csv history = read_csv(work / "tarvex-history.csv");
  auto groups = echoedgroups(lines_of(ts::read_file(work / "tarvex.dbg")));
  ASSERT_FALSE(groups.empty());
  std::size_t hr = 0;
  int checked = 0;
  for (std::size_t c = 0; c < groups.size(); ++c) {
    const std::string ncase = std::to_string(c + 1);
    while (hr < history.rows.size() && history.at(hr, "case") != ncase) ++hr;
    if (hr == history.rows.size()) break;  // a case refused, or never started after a halt
    auto& g = groups[c];
    SCOPED_TRACE(ex.name + ", the start of case " + ncase);
    const int l = static_cast<int>(g["L"].at(0));
    const int s = static_cast<int>(g["S"].at(0));
    ASSERT_EQ(g["T"].size(), 200u);
    ASSERT_LE(hr + static_cast<std::size_t>(l), history.rows.size());
    double x = 0;
    for (int n = 1; n <= l; ++n, ++hr) {
      SCOPED_TRACE("station " + std::to_string(n));
      if (n > 1) x = x + g["XO"].at(0) / (l - 1);
      EXPECT_EQ(history.at(hr, "case"), ncase);
      EXPECT_EQ(history.at(hr, "n"), std::to_string(n));
      EXPECT_EQ(todouble(history.at(hr, "tau")), g["TAUO"].at(0));
      EXPECT_EQ(todouble(history.at(hr, "x")), x);
      EXPECT_EQ(todouble(history.at(hr, "delta")), g["DELTAO"].at(static_cast<std::size_t>(n - 1)));
      EXPECT_EQ(todouble(history.at(hr, "tsurf")), g["T"][static_cast<std::size_t>((n - 1) * 10 + s - 1)]);
      EXPECT_EQ(todouble(history.at(hr, "tback")), g["T"][static_cast<std::size_t>((n - 1) * 10)]);
      EXPECT_EQ(todouble(history.at(hr, "mdot")), g["MDOTO"].at(static_cast<std::size_t>(n - 1)));
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// The largest back-face temperature of each station over the steps is the
// sizing's Tb, at its time of Tb (the worked example, sized per station).
TEST(CsvFiles, HistoryBackFaceMaximaAreTheSizedTb) {
  ts::TempDir work;
  fs::copy_file(source / "examples" / "tarvex-sizing" / "panel.in", work / "panel.in");
  const ts::RunResult r =
      ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"--size-for", "500", "--csv", "panel.in"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Csv history = read_csv(work / "tarvex-history.csv");
  std::map<int, std::pair<double, double>> top;  // station: (tback, tau)
  for (std::size_t k = 0; k < history.rows.size(); ++k) {
    const int n = std::stoi(history.at(k, "n"));
    const double tb = todouble(history.at(k, "tback"));
    const double tau = todouble(history.at(k, "tau"));
    if (k < 6) continue;  // the case start: the sizing watches the steps
    auto [at, fresh] = top.emplace(n, std::make_pair(tb, tau));
    if (!fresh && tb > at->second.first) at->second = {tb, tau};
  }
  int rows = 0;
  for (const std::string& line : lines_of(ts::read_file(work / "tarvex-size.txt"))) {
    // station, x, given, sized, Tb (F16.4), time of Tb (F14.4), margin
    if (line.size() < 96 || line.find_first_not_of(' ') == std::string::npos ||
        !std::isdigit(static_cast<unsigned char>(line[7])))
      continue;
    const int n = std::stoi(line.substr(1, 7));
    ASSERT_TRUE(top.count(n)) << line;
    EXPECT_EQ(fixed(top.at(n).first, 16, 4), line.substr(59, 16)) << "Tb, station " << n;
    EXPECT_EQ(fixed(top.at(n).second, 14, 4), line.substr(75, 14)) << "time of Tb, station " << n;
    ++rows;
  }
  EXPECT_EQ(rows, 6);
}

// ---------------------------------------------------------------- velmor

// One station of the report as its outcome shows it.
struct Station {
  int ncase = 0, nsta = 0;
  std::string title;
  bool failed = false, nosolution = false, restartlimit = false;
  bool unconverged = false, choked = false, supersonic = false, sonic = false;
  std::string delpsi, flow;                     // F6.3, G12.4
  std::string fmax, fmin, vmax, vmin;           // G16.7
  std::string ntot, nsub = "0", nadd = "0";     // I7
  std::vector<std::vector<std::string>> table;  // the point table: I3, then six G16.7
  std::vector<std::string> hub, shroud;         // the case tables: six G16.6
};

std::vector<Station> velmorstations(const std::vector<std::string>& lines) {
  std::vector<Station> stations;
  int ncase = 1, nsta = 0;
  std::size_t casefirst = 0;  // first station of the current case
  auto has = [&](std::size_t i, const char* text) { return lines[i].find(text) != std::string::npos; };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "      NHT   LSFR IPRINT   NEXT") {
      Station st;
      st.ncase = ncase;
      st.nsta = ++nsta;
      st.title = i > 0 ? trimmed(column(lines[i - 1], 20, 80)) : "";
      stations.push_back(st);
      continue;
    }
    if (stations.empty()) continue;
    Station& st = stations.back();
    if (has(i, "NO SOLUTION COULD BE FOUND IN 100 ITERATIONS")) st.nosolution = true;
    if (has(i, "RESTART PROCEDURE WAS ABORTED")) st.restartlimit = true;
    if (has(i, "THE MAXIMUM MASS FLOW FOR WHICH")) {
      st.failed = true;
      st.fmax = column(lines[i], 65, 16);
      st.fmin = column(lines[i + 1], 65, 16);
      st.vmax = column(lines[i + 2], 81, 16);
      st.vmin = column(lines[i + 3], 81, 16);
      st.ntot = column(lines[i + 4], 35, 7);
    }
    if (lines[i].rfind(" NSUB =", 0) == 0) st.nsub = trimmed(column(lines[i], 7, 7));
    if (lines[i].rfind(" NADD =", 0) == 0) st.nadd = trimmed(column(lines[i], 7, 7));
    if (has(i, "THE STREAM FUNCTION CHANGED BY")) {
      st.unconverged = true;
      st.delpsi = column(lines[i], 60, 6);
    }
    if (has(i, "THE CHOKING MASS FLOW IS")) {
      st.choked = true;
      st.flow = column(lines[i], 50, 12);
    }
    if (has(i, "SUPERSONIC MERIDIONAL VELOCITY COMPONENT AT THIS STATION")) st.supersonic = true;
    if (has(i, "SONIC MERIDIONAL VELOCITY COMPONENT OCCURS")) st.sonic = true;
    if (lines[i].rfind("   I       V             V/VCR", 0) == 0) {
      while (i + 1 < lines.size() && lines[i + 1].size() >= 5 + 6 * 16 && lines[i + 1][0] == ' ' &&
             trimmed(column(lines[i + 1], 2, 3)).find_first_not_of("0123456789") == std::string::npos &&
             !trimmed(column(lines[i + 1], 2, 3)).empty()) {
        ++i;
        std::vector<std::string> row{column(lines[i], 2, 3)};
        for (int k = 0; k < 6; ++k) row.push_back(column(lines[i], 5 + 16 * static_cast<std::size_t>(k), 16));
        st.table.push_back(row);
      }
    }
    const bool hub = has(i, " HUB OUTPUT DATA FOR");
    if (hub || has(i, " SHROUD OUTPUT DATA FOR")) {
      const int count = std::stoi(column(lines[i], hub ? 21 : 24, 4));
      i += 1;  // the heading
      for (int k = 0; k < count && casefirst + static_cast<std::size_t>(k) < stations.size(); ++k) {
        ++i;
        std::vector<std::string> row;
        for (int j = 0; j < 6; ++j) row.push_back(column(lines[i], 2 + 16 * static_cast<std::size_t>(j), 16));
        (hub ? stations[casefirst + static_cast<std::size_t>(k)].hub
             : stations[casefirst + static_cast<std::size_t>(k)].shroud) = row;
      }
      if (!hub) {
        ++ncase;
        nsta = 0;
        casefirst = stations.size();
      }
    }
  }
  return stations;
}

class VelmorCsv : public ::testing::TestWithParam<Example> {};

TEST_P(VelmorCsv, RecordsAgreeWithTheReport) {
  const Example& ex = GetParam();
  ts::TempDir work;
  runcsv(VELMOR_EXE, ex, work);
  const std::vector<Station> report = velmorstations(lines_of(ts::read_file(work / "velmor.out")));
  ASSERT_FALSE(report.empty());
  const Csv stations = read_csv(work / "velmor-stations.csv");
  const Csv points = read_csv(work / "velmor-points.csv");
  EXPECT_EQ(points.header, (std::vector<std::string>{"deck", "case", "station", "i", "r", "z", "s", "v", "vvcr", "vm",
                                                     "beta", "ps", "psi"}));
  ASSERT_EQ(stations.rows.size(), report.size());
  const char* const endnames[] = {"d", "v", "vvcr", "vm", "beta", "ps"};
  const char* const pointnames[] = {"v", "vvcr", "vm", "beta", "ps", "psi"};
  std::size_t pr = 0;
  for (std::size_t k = 0; k < report.size(); ++k) {
    const Station& st = report[k];
    SCOPED_TRACE(ex.name + ", case " + std::to_string(st.ncase) + " station " + std::to_string(st.nsta));
    EXPECT_EQ(stations.at(k, "case"), std::to_string(st.ncase));
    EXPECT_EQ(stations.at(k, "station"), std::to_string(st.nsta));
    EXPECT_EQ(stations.at(k, "title"), st.title);
    EXPECT_EQ(stations.at(k, "end"), st.failed ? "failed" : st.choked ? "choked" : "solved");
    std::string why;
    if (st.failed)
      why = st.nosolution && st.restartlimit ? "nosolution;restartlimit"
            : st.nosolution                  ? "nosolution"
            : st.restartlimit                ? "restartlimit"
                                             : "vsubmzero";
    EXPECT_EQ(stations.at(k, "why"), why);
    EXPECT_EQ(stations.at(k, "unconverged"), st.unconverged ? "1" : "0");
    EXPECT_EQ(stations.at(k, "supersonic"), st.supersonic ? "1" : "0");
    EXPECT_EQ(stations.at(k, "sonic"), st.sonic ? "1" : "0");
    if (st.unconverged) {
      EXPECT_EQ(fixed(fromfloat(stations.at(k, "delpsi")), 6, 3), st.delpsi);
    }
    if (st.choked) {
      EXPECT_EQ(general(fromfloat(stations.at(k, "flow")), 12, 4), st.flow);
    }
    if (st.failed) {
      EXPECT_EQ(stations.at(k, "flow"), "");
      EXPECT_EQ(general(fromfloat(stations.at(k, "fmax")), 16, 7), st.fmax);
      EXPECT_EQ(general(fromfloat(stations.at(k, "fmin")), 16, 7), st.fmin);
      EXPECT_EQ(general(fromfloat(stations.at(k, "vmax")), 16, 7), st.vmax);
      EXPECT_EQ(general(fromfloat(stations.at(k, "vmin")), 16, 7), st.vmin);
      EXPECT_EQ(integer(std::stoi(stations.at(k, "ntot")), 7), st.ntot);
      EXPECT_EQ(stations.at(k, "nsub"), st.nsub);
      EXPECT_EQ(stations.at(k, "nadd"), st.nadd);
    }
    // The case tables: the hub and shroud rows of a solved station; none of a failed one.
    for (int j = 0; j < 6; ++j) {
      const std::string hub = stations.at(k, std::string(endnames[j]) + "hub");
      const std::string tip = stations.at(k, std::string(endnames[j]) + "tip");
      if (st.failed) {
        EXPECT_EQ(hub, "");
        EXPECT_EQ(tip, "");
      } else {
        ASSERT_EQ(st.hub.size(), 6u);
        ASSERT_EQ(st.shroud.size(), 6u);
        EXPECT_EQ(general(fromfloat(hub), 16, 6), st.hub[static_cast<std::size_t>(j)]) << endnames[j] << "hub";
        EXPECT_EQ(general(fromfloat(tip), 16, 6), st.shroud[static_cast<std::size_t>(j)]) << endnames[j] << "tip";
      }
    }
    // The point table, record by record.
    EXPECT_EQ(stations.at(k, "points"), std::to_string(st.table.size()));
    const double rhub = fromfloat(stations.at(k, "rhub")), rtip = fromfloat(stations.at(k, "rtip"));
    const double zhub = fromfloat(stations.at(k, "zhub")), ztip = fromfloat(stations.at(k, "ztip"));
    for (std::size_t p = 0; p < st.table.size(); ++p, ++pr) {
      ASSERT_LT(pr, points.rows.size());
      EXPECT_EQ(points.at(pr, "deck"), stations.at(k, "deck"));
      EXPECT_EQ(points.at(pr, "case"), std::to_string(st.ncase));
      EXPECT_EQ(points.at(pr, "station"), std::to_string(st.nsta));
      EXPECT_EQ(integer(std::stoi(points.at(pr, "i")), 3), st.table[p][0]);
      for (int j = 0; j < 6; ++j)
        EXPECT_EQ(general(fromfloat(points.at(pr, pointnames[j])), 16, 7), st.table[p][static_cast<std::size_t>(j) + 1])
            << pointnames[j] << " at point " << st.table[p][0];
      // The point lies on the station line, from the hub end (point 1) to the tip end (101).
      const double r = fromfloat(points.at(pr, "r")), z = fromfloat(points.at(pr, "z"));
      const double f = (std::stoi(points.at(pr, "i")) - 1) / 100.0;
      EXPECT_NEAR(r, rhub + f * (rtip - rhub), 1e-5 * (1 + std::fabs(rtip)));
      EXPECT_NEAR(z, zhub + f * (ztip - zhub), 1e-5 * (1 + std::fabs(ztip) + std::fabs(zhub)));
      if (p == 0) {
        EXPECT_EQ(points.at(pr, "s"), "0");
      }
    }
  }
  EXPECT_EQ(pr, points.rows.size()) << "point records without a point table";
}

std::vector<Example> velmorruns() {
  std::vector<Example> runs = examples("velmor-");
  // A failed station of each kind, the flags, stream-function passes and a
  // chain of decks.
  for (const auto& [fixture, deck] :
       std::vector<std::pair<std::string, std::string>>{{"failed-station", "deck.dat"},
                                                        {"flags", "deck.dat"},
                                                        {"stream-function-next2", "deck.dat"},
                                                        {"chained-decks", "first.dat"},
                                                        {"station-limit", "deck.dat"}})
    runs.push_back({"deck-" + fixture, data / "velmor-decks" / fixture / "deck", deck});
  return runs;
}

INSTANTIATE_TEST_SUITE_P(Runs, VelmorCsv, ::testing::ValuesIn(velmorruns()), runname);

// ---------------------------------------------------------------- files

const fs::path plotcase = source / "examples" / "tarvex-plot" / "spherecone.in";
const fs::path diffuser = source / "examples" / "velmor-exhaust-diffuser" / "diffuser.dat";

struct CsvFile {
  const char* program;
  const char* name;
  int unit;
  const char* option = "--csv";
};

// The files of --csv and of --vtk (the first print's, the first case's).
const CsvFile csvfiles[] = {
    {"tarvex", "tarvex-surface.csv", 15},
    {"tarvex", "tarvex-field.csv", 16},
    {"tarvex", "tarvex-history.csv", 17},
    {"velmor", "velmor-points.csv", 21},
    {"velmor", "velmor-stations.csv", 22},
    {"tarvex", "tarvex-field.pvd", 18, "--vtk"},
    {"tarvex", "tarvex-field-0001.vtu", 19, "--vtk"},
    {"tarvex", "tarvex-surface-0001.vtu", 20, "--vtk"},
    {"velmor", "velmor.vtm", 23, "--vtk"},
    {"velmor", "velmor-case-0001.vtu", 24, "--vtk"},
};

fs::path exe(const CsvFile& f) { return std::string(f.program) == "tarvex" ? TARVEX_EXE : VELMOR_EXE; }
const fs::path& input(const CsvFile& f) { return std::string(f.program) == "tarvex" ? plotcase : diffuser; }

TEST(CsvFiles, NotWrittenWithoutTheOption) {
  for (const fs::path& in : {plotcase, diffuser}) {
    ts::TempDir work;
    fs::copy_file(in, work.path() / in.filename());
    const fs::path program = in == plotcase ? fs::path(TARVEX_EXE) : fs::path(VELMOR_EXE);
    const ts::RunResult r = ts::run_program(program, work.path(), std::nullopt, {in.filename().string()});
    EXPECT_EQ(r.status, 0);
    for (const auto& e : fs::directory_iterator(work.path()))
      for (const char* ext : {".csv", ".vtu", ".pvd", ".vtm"}) EXPECT_NE(e.path().extension(), ext) << e.path();
  }
}

// A CSV or VTK file that cannot be created (a directory of its name): the run
// ends with one line naming its input and the file, and status 2.
TEST(CsvFiles, FileThatCannotBeCreatedEndsTheRunWithStatus2) {
  for (const CsvFile& f : csvfiles) {
    SCOPED_TRACE(f.name);
    ts::TempDir work;
    fs::copy_file(input(f), work.path() / input(f).filename());
    fs::create_directories(work / "out" / f.name);
    const ts::RunResult r =
        ts::run_program(exe(f), work.path(), std::nullopt, {f.option, "-o", "out", input(f).filename().string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, std::string(f.program) + ": " + input(f).filename().string() + ": cannot create " +
                         (fs::path("out") / f.name).string() + ": Is a directory\n");
  }
}

// A CSV or VTK file that refuses its data (a link to a full device): one line
// naming the input and the file, and status 2.
TEST(CsvFiles, WriteThatFailsEndsTheRunWithStatus2) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const CsvFile& f : csvfiles) {
    SCOPED_TRACE(f.name);
    ts::TempDir work;
    fs::copy_file(input(f), work.path() / input(f).filename());
    fs::create_symlink("/dev/full", work / f.name);
    const ts::RunResult r =
        ts::run_program(exe(f), work.path(), std::nullopt, {f.option, input(f).filename().string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, std::string(f.program) + ": " + input(f).filename().string() + ": cannot write " + f.name +
                         ": No space left on device\n");
  }
}

// A halted run keeps the records written up to its halt, the header first.
TEST(CsvFiles, HaltedRunKeepsItsRecords) {
  ts::TempDir work;
  fs::copy_file(data / "tarvex-cases" / "negative" / "tarvex.in", work / "case.in");
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"--csv", "case.in"});
  EXPECT_EQ(r.status, 1);  // halted
  const Csv surface = read_csv(work / "tarvex-surface.csv");
  EXPECT_FALSE(surface.rows.empty());
}

// A batch writes each run's CSV files into the run's directory, the same as
// its single run.
TEST(CsvFiles, BatchRunsWriteTheirOwnFiles) {
  ts::TempDir work;
  fs::copy_file(plotcase, work / "a.in");
  fs::copy_file(data / "tarvex-cases" / "twocases" / "tarvex.in", work / "b.in");
  const ts::RunResult r =
      ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"--csv", "-o", "runs", "a.in", "b.in"});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* run : {"a", "b"}) {
    ts::TempDir single;
    fs::copy_file(work / (std::string(run) + ".in"), single / "x.in");
    ASSERT_EQ(ts::run_program(TARVEX_EXE, single.path(), std::nullopt, {"--csv", "x.in"}).status, 0);
    for (const char* f : {"tarvex-surface.csv", "tarvex-field.csv", "tarvex-history.csv"})
      EXPECT_TRUE(ts::same_text(ts::read_file(work / "runs" / run / f), ts::read_file(single / f), f)) << run;
  }
}

// Text fields with a comma or a quote are quoted, their quotes doubled.
TEST(CsvFiles, TitlesAreQuotedWhenTheyNeedIt) {
  ts::TempDir work;
  std::string deck = ts::read_file(diffuser);
  const std::size_t second = deck.find('\n') + 1;
  deck.replace(second, deck.find('\n', second) - second, "STATION 1, \"INLET\"");
  ts::write_file(work / "deck.dat", deck);
  ASSERT_EQ(ts::run_program(VELMOR_EXE, work.path(), std::nullopt, {"--csv", "deck.dat"}).status, 0);
  const std::string text = ts::read_file(work / "velmor-stations.csv");
  EXPECT_NE(text.find(",\"STATION 1, \"\"INLET\"\"\","), std::string::npos) << text;
  EXPECT_EQ(read_csv(work / "velmor-stations.csv").at(0, "title"), "STATION 1, \"INLET\"");
}

}  // namespace
