// The velmor driver: card reading and echo on memory units, and whole decks run
// as the program, compared byte for byte with reviewed expected files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "format/units.h"
#include "tests/support/process.h"
#include "velmor/driver.h"

namespace {

namespace fs = std::filesystem;
using testsupport::read_file;
using testsupport::RunResult;
using testsupport::TempDir;

// Tests the velmor driver at two levels. The Cards tests feed text to unit 5, call readstation and
// check both the stored station and the echo on unit 6, with sp and cat assembling the expected
// echo from column-exact pieces. The Deck tests run the built program in a temporary directory for
// each case folder, then compare its exit status, its console text and the files it leaves. Line
// endings of the expected standard output and result files are converted by records before the
// comparison.
std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The views may refer to temporaries such as sp(68), which live until the calling expression ends;
// the returned string owns its own copy.
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

struct Cards : ::testing::Test {
  format::Units units{"velmor", false};  // records end with a line feed
  // Built from units, which is therefore declared first and outlives it.
  std::unique_ptr<velmor::Run> run = std::make_unique<velmor::Run>(units);
  // Has to be called before readstation, as it opens both the input and the unit that text()
  // reads.
  void deck(std::string_view text) {
    units.open_memory_in(5, text, "deck");
    units.open_memory_out(6);
  }
  const std::string& text() { return units.memory_out(6); }
};

const std::string integerheading = "      NHT   LSFR IPRINT   NEXT\n";
const std::string gasheading = sp(5) + "GAM" + sp(13) + "AR" + sp(12) + "ZMSFL\n";
const std::string geometryheading = sp(5) + "RHUB" + sp(12) + "RTIP" + sp(12) + "ZHUB" + sp(12) + "ZTIP" + sp(11) +
                                    "CURVH" + sp(11) + "CURVT" + sp(12) + "ALH" + sp(13) + "ALT\n";

// Nine entries are one more than a card of eight fields holds, so each table continues on a second
// card. LSFR is 0, which makes the first table STRFN.
TEST_F(Cards, StationOfNineEntriesAgainstStreamFunction) {
  deck(cat({"ROTOR 1 EXIT", sp(68),
            "IGNORED\n"
            "    9    0    1    1   77\n"
            "       1.4    287.05      25.0    unread\n"
            "      0.25       0.4       0.1       0.1       0.0      -2.5      30.0     -15.5\n"
            "       0.0     0.125      0.25     0.375       0.5     0.625      0.75     0.875\n"
            "       1.0\n"
            "         1         2         3         4         5         6         7         8\n"
            "         9\n"
            "    288.15    288.15    288.15    288.15    288.15    288.15    288.15    288.15\n"
            "    288.15\n"
            "     1.225     1.225     1.225     1.225     1.225     1.225     1.225     1.225\n"
            "     1.225\n"}));
  velmor::readstation(*run);
  const velmor::station& st = run->st;
  // The title takes exactly 80 columns (12 + 68), so IGNORED beyond them is dropped. The bytes
  // carry no terminator, hence the explicit length.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(st.STATITLE), 80), "ROTOR 1 EXIT" + sp(68));
  EXPECT_EQ(st.NHT, 9);
  EXPECT_EQ(st.NEXT, 1);
  EXPECT_EQ(st.ALT, -15.5f);  // still degrees
  EXPECT_EQ(st.STRFN[8], 1.0f);
  // The ZLAMDA card has no decimal points; its last field, a bare 9, must read as 9.0 and not be
  // scaled down.
  EXPECT_EQ(st.ZLAMDA[8], 9.0f);
  EXPECT_EQ(st.RHOIP[8], 1.225f);
  // No distance table is read when LSFR is 0, so QDIST keeps its zero.
  EXPECT_EQ(st.QDIST[0], 0.0f);
  // Zero in a 16-column field; the four trailing blanks stand where an exponent would go.
  const std::string f0 = "    0.000000    ";
  // The echo holds only what was read: neither the fifth integer 77 nor the fourth field of the
  // gas card appears in it.
  EXPECT_EQ(text(), cat({sp(20),
                         "ROTOR 1 EXIT",
                         sp(68),
                         "\n",
                         integerheading,
                         "        9      0      1      1\n",
                         gasheading,
                         "     1.400000        287.0500        25.00000    \n",
                         geometryheading,
                         "    0.2500000       0.4000000       0.1000000       0.1000000    ",
                         f0,
                         "   -2.500000        30.00000       -15.50000    \n",
                         sp(10),
                         "STRFN ARRAY\n",
                         " ",
                         f0,
                         "   0.1250000       0.2500000       0.3750000       0.5000000    "
                         "   0.6250000       0.7500000       0.8750000    \n"
                         "     1.000000    \n",
                         sp(10),
                         "ZLAMDA ARRAY\n"
                         "X    1.000000        2.000000        3.000000        4.000000    "
                         "    5.000000        6.000000        7.000000        8.000000    \n"
                         "X    9.000000    \n",
                         sp(10),
                         "TIP ARRAY\n"
                         "     288.1500        288.1500        288.1500        288.1500    "
                         "    288.1500        288.1500        288.1500        288.1500    \n"
                         "     288.1500    \n",
                         sp(10),
                         "RHOIP ARRAY\n"
                         "     1.225000        1.225000        1.225000        1.225000    "
                         "    1.225000        1.225000        1.225000        1.225000    \n"
                         "     1.225000    \n"}));
}

TEST_F(Cards, DistanceTableOnOneCardWithShortAndCommaFields) {
  deck(
      "TIP SECTION\n"
      "3,1,0,0\n"
      "1.4,287.05,50\n"
      "0.25,0.4,0.,0.,,,0,0\n"
      "0,0.075,0.15\n"
      "0,0,0\n"
      "300,310,320\n"
      "1.2 1.1,1.0\n");
  velmor::readstation(*run);
  const velmor::station& st = run->st;
  EXPECT_EQ(st.NHT, 3);
  // LSFR = 1 sends the first table to QDIST, so STRFN stays zero and its heading is missing from
  // the echo.
  EXPECT_EQ(st.LSFR, 1);
  EXPECT_EQ(st.ZMSFL, 50.0f);
  EXPECT_EQ(st.QDIST[2], 0.15f);
  EXPECT_EQ(st.STRFN[2], 0.0f);
  EXPECT_EQ(st.TIP[1], 310.0f);
  // The mantissa ends at the first blank: "1.2 1.1" reads 1.2.
  EXPECT_EQ(st.RHOIP[0], 1.2f);
  // The comma ends the first field, so 1.0 becomes the second entry. Nothing is left on the card
  // for the third, which the echo below shows as zero.
  EXPECT_EQ(st.RHOIP[1], 1.0f);
  const std::string& t = text();
  // The leading \n ties the heading to the start of a line. 0.075 is below 0.1 and so switches to
  // exponent form, while 0.15 does not.
  EXPECT_NE(t.find(cat({"\n", sp(10), "QDIST ARRAY\n     0.000000       0.7500000E-01   0.1500000    \n"})),
            std::string::npos);
  EXPECT_EQ(t.find("STRFN"), std::string::npos);
  EXPECT_NE(t.find(cat({"\n", sp(10), "RHOIP ARRAY\n     1.200000        1.000000        0.000000    \n"})),
            std::string::npos);
}

TEST_F(Cards, TableLargerThanItsStorageEndsTheRunAfterTheIntegerCard) {
  deck("WIDE\n   60    1    0    0\n       1.4\n");
  run->cs.NSTA = 4;
  // Stays -1 if readstation returns, so a missing run end cannot pass for a status.
  int status = -1;
  try {
    velmor::readstation(*run);
  } catch (const format::RunEnd& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 2);
  // The echo stops after the integer card: no gas heading appears, so NHT is checked before the
  // next card is handled and before a table could be filled past its 50 entries.
  EXPECT_EQ(text(), cat({sp(20), "WIDE", sp(76), "\n", integerheading,
                         "       60      1      0      0\n"
                         " NHT =          60 exceeds the table size 50\n"}));
}

// Whole decks. Each case directory under tests/data/velmor-decks (every one
// there is) holds
//   stdin       the standard input (the first deck name)
//   deck/       files copied into the working directory before the run
//   expected/   the files the run leaves besides them (absent: none)
//   stdout      the expected standard output
//   stderr      the expected standard error (absent: empty)
//   status      the expected exit status (absent: 0)
struct DeckCase {
  std::string name;
  // Lets the test framework show a case by its folder name in messages.
  friend std::ostream& operator<<(std::ostream& os, const DeckCase& c) { return os << c.name; }
};

// Gives an absent file the same meaning as its default, so a case folder stores only what differs
// from a plain successful run.
std::string optional_file(const fs::path& file, std::string fallback) {
  return fs::exists(file) ? read_file(file) : fallback;
}

// Expected records are kept with line feeds; a build whose units end records
// with CR LF writes the report and the console that way.
using testsupport::records;

class Deck : public ::testing::TestWithParam<DeckCase> {};

TEST_P(Deck, RunMatchesTheReviewedFiles) {
  const fs::path source = fs::path(TEST_DATA_DIR) / "velmor-decks" / GetParam().name;
  ASSERT_TRUE(fs::is_directory(source)) << source;
  TempDir dir;
  // Remembers the copied inputs so that they can be removed after the run.
  std::vector<fs::path> inputs;
  if (fs::is_directory(source / "deck")) {
    for (const fs::directory_entry& e : fs::directory_iterator(source / "deck")) {
      fs::copy(e.path(), dir / e.path().filename().string(), fs::copy_options::recursive);
      inputs.push_back(dir / e.path().filename().string());
    }
  }
  const RunResult r = testsupport::run_program(VELMOR_EXE, dir.path(), read_file(source / "stdin"));
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, 0);
  // stoi stops at the first character that is not a digit, so a line feed at the end of the status
  // file does no harm.
  EXPECT_EQ(r.status, std::stoi(optional_file(source / "status", "0")));
  EXPECT_TRUE(testsupport::same_text(r.out, records(read_file(source / "stdout")), "standard output"));
  // Compared as stored, without the records conversion applied to standard output.
  EXPECT_TRUE(testsupport::same_text(r.err, optional_file(source / "stderr", ""), "standard error"));
  // With the inputs gone, the directory holds just what the run added, which is what expected/
  // lists.
  for (const fs::path& p : inputs) fs::remove_all(p);
  if (fs::is_directory(source / "expected")) {
    // The converted expected files go into a directory of their own, so that same_files can
    // compare two directories.
    TempDir expected;
    for (const fs::directory_entry& e : fs::directory_iterator(source / "expected")) {
      testsupport::write_file(expected / e.path().filename().string(), records(read_file(e.path())));
    }
    EXPECT_TRUE(testsupport::same_files(dir.path(), expected.path()));
  } else {
    EXPECT_TRUE(fs::is_empty(dir.path())) << "the run left files behind";
  }
}

// Every case directory there is.
std::vector<DeckCase> decks() {
  std::vector<DeckCase> all;
  // A new folder becomes a test case without any change to the code.
  for (const std::string& name : testsupport::folders_in(fs::path(TEST_DATA_DIR) / "velmor-decks"))
    all.push_back({name});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Velmor, Deck, ::testing::ValuesIn(decks()),
                         [](const ::testing::TestParamInfo<DeckCase>& info) {
                           std::string n = info.param.name;
                           // Test names may hold only letters, digits and underscores, so a folder
                           // ab-1 becomes ab_1. Two folders that differ only in - and _ would
                           // collide.
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace
