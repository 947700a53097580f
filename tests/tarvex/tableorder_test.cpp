// The order of every one-way table of a case is checked at its first lookup
// in the case: each table alone out of order, in the first case or only in the
// second, stops the run there with the table's report, as a run named on the
// command line says (status 2 and its line). A table whose order some other
// table's check stands for, or a check the case before made for it, would let
// the run go on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/process.h"

namespace {

namespace ts = testsupport;

// A one-way table of the group: its count, abscissae and ordinates.
struct Table {
  const char* count;
  const char* x;
  const char* y;
  const char* given;  // its abscissae and ordinates in the case that runs
};

const Table tables[] = {
    {"nalpha", "talpha", "alphat", "300.0, 1000.0, 2000.0 | 0.8, 0.7, 0.6"},
    {"nhw", "ttabhw", "hwtab", "300.0, 1000.0, 2000.0 | 0.0, 5.0e5, 1.0e6"},
    {"nalphc", "ttalc", "alctab", "0.0, 10.0, 50.0 | 0.5, 0.55, 0.6"},
    {"nalphs", "ttals", "alstab", "0.0, 10.0, 50.0 | 0.5, 0.55, 0.6"},
    {"nhe", "ttabhe", "hetab", "0.0, 10.0, 50.0 | 1.0e7, 1.1e7, 1.2e7"},
    {"npstag", "ttpstag", "pstagtb", "0.0, 10.0, 50.0 | 1.0e5, 1.1e5, 1.2e5"},
    {"nqc", "ttabqc", "qctab", "0.0, 10.0, 50.0 | 1.0e5, 1.2e5, 1.5e5"},
    {"nqr", "ttabqr", "qrtab", "0.0, 10.0, 50.0 | 1.0e4, 1.1e4, 1.2e4"},
    {"ntb", "ttabtb", "tbtab", "0.0, 10.0, 50.0 | 300.0, 310.0, 320.0"},
    {"ncp", "ttabcp", "cptab", "300.0, 1000.0, 2000.0 | 1000.0, 1300.0, 1500.0"},
};

// The assignments of a table; with out_of_order, abscissae 1, 2, 2 (out of
// order at position 3) and ordinates 1, 5, 6.
std::string assigned(const Table& t, bool out_of_order) {
  const std::string given = t.given;
  const std::string xs = out_of_order ? "1.0, 2.0, 2.0" : given.substr(0, given.find(" |"));
  const std::string ys = out_of_order ? "1.0, 5.0, 6.0" : given.substr(given.find("| ") + 2);
  std::string text = " ";
  text.append(t.count).append(" = 3, ").append(t.x).append(" = ").append(xs).append(", ").append(t.y);
  text.append(" = ").append(ys).append("\n");
  return text;
}

// A slab of three stations under a constant heating, every table of three
// entries in order; `spoilt` (when not null) out of order.
std::string group(const Table* spoilt) {
  std::string text =
      "&D2430\n"
      " l = 3, s = 4, xo = 0.1, cordsy = 1, r = 3*1.0e30, rs = 3*1.0, theta = 3*90.0\n"
      " deltao = 3*0.02, t = 200*300.0, ro = 1000.0, epsone = 0.8, epsonpp = 0.5\n"
      " nckxi = 2, nxi = 0, ttckxi = 0.0, 5000.0, ckxitab = 1.0, 2.0\n"
      " ncketa = 2, neta = 0, ttcketa = 0.0, 5000.0, cketatb = 1.0, 2.0\n"
      " qrat = 3*1.0, prat = 3*1.0, qrrat = 3*1.0\n";
  for (const Table& t : tables) text += assigned(t, &t == spoilt);
  text +=
      " tauo = 0.0, deltau = 1.0, dtmax = 1.0, endtau = 4.0\n"
      " errort = 1.0e-6, maxitt = 10, prfreq = 2.0\n"
      "/\n";
  return text;
}

const std::string report =
    " Table below out of order for ftlup  at position     3\n"
    " x table is stored in location      3\n"
    "\n"
    "  1.0000000      2.0000000      2.0000000      1.0000000      5.0000000      6.0000000    \n";

struct Spoilt {
  const Table* table;
  int ncase;  // the case whose group puts it out of order
};

class TableOrder : public ::testing::TestWithParam<Spoilt> {};

TEST_P(TableOrder, ATableAloneOutOfOrderStopsTheRunAtItsFirstLookup) {
  const Spoilt& p = GetParam();
  ts::TempDir work;
  // The second case starts its clock again: its first lookups are at tau 0.5.
  const std::string input = p.ncase == 1 ? "Out of order\n" + group(p.table)
                                         : "In order\n" + group(nullptr) + "Out of order\n" + group(p.table);
  ts::write_file(work / "case.in", input);
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "case.in"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tarvex: case.in: case " + std::to_string(p.ncase) +
                       " stopped at tau 0.5: a table is out of order for ftlup at position 3 (see tarvex.out)\n");
  const std::string out = ts::read_file(work / "tarvex.out");
  const std::string tail = ts::records(report);
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << "the report ends with the table";
  // The first case ran to its end before.
  EXPECT_EQ(out.find(" TAU=") != std::string::npos, p.ncase == 2);
}

std::vector<Spoilt> spoilt() {
  std::vector<Spoilt> all;
  for (int ncase : {1, 2})
    for (const Table& t : tables) all.push_back({&t, ncase});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Tables, TableOrder, ::testing::ValuesIn(spoilt()),
                         [](const ::testing::TestParamInfo<Spoilt>& info) {
                           return std::string(info.param.table->x) + "_in_case_" + std::to_string(info.param.ncase);
                         });

// The same case with every table in order runs to its end.
TEST(TableOrder, EveryTableInOrderRunsToTheEnd) {
  ts::TempDir work;
  ts::write_file(work / "case.in", "In order\n" + group(nullptr) + "In order again\n" + group(nullptr));
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "case.in"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ts::read_file(work / "tarvex.out").find("out of order"), std::string::npos);
}

}  // namespace
