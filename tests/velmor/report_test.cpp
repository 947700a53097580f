// The duct report writers against text derived by hand from their formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "format/units.h"
#include "velmor/report.h"

namespace {

// The count is cast to size_t, so a negative n would turn into a huge length and the string
// constructor would throw; callers must keep n at zero or above.
std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string stars(int n) { return std::string(static_cast<std::size_t>(n), '*'); }

// The card is blanked first and takes at most 80 characters of text, so a short title is padded on
// the right and a long one is cut. Its bytes then go unchanged into the 20 four-byte words, four
// characters to a word and with no terminating null.
void settitle(std::int32_t (&title)[20], std::string_view text) {
  char card[80];
  std::memset(card, ' ', sizeof card);
  std::memcpy(card, text.data(), std::min<std::size_t>(text.size(), 80));
  std::memcpy(title, card, sizeof card);
}

// Builds the same 80 columns that settitle stores, for the expected side. The text must not be
// longer than 80 characters: here it is not cut, and the count handed to sp would go negative.
std::string padded(std::string_view text) { return std::string(text) + sp(80 - static_cast<int>(text.size())); }

// units must be declared before run, because members are built in declaration order and Run is
// constructed from units. Fields that a test does not set keep the values a new Run starts with,
// so some expected texts rest on those values too.
struct Report : ::testing::Test {
  format::Units units{"velmor", false};  // records end with a line feed
  std::unique_ptr<velmor::Run> run = std::make_unique<velmor::Run>(units);
  void SetUp() override {
    units.open_memory_out(6);
    settitle(run->st.STATITLE, "STATION 3  ROTOR EXIT");
    settitle(run->cs.RUNTITLE, "TEST ANNULUS");
  }
  // Unit 6 collects everything written since SetUp; a test that calls several writers sees their
  // output joined in call order.
  const std::string& text() { return units.memory_out(6); }
};

// The trailing blanks of the title belong to the record: the 21 characters of this one are
// followed by 59 blanks before the line feed.
const std::string stationtitle = sp(20) + padded("STATION 3  ROTOR EXIT") + "\n";
const std::string runtitle = sp(20) + padded("TEST ANNULUS") + "\n";

// Both writers run, since each has to stay silent by itself when IPRINT is 0. The header must also
// find no outcome to report, which ICONT 6 provides.
TEST_F(Report, QuietSolvedStationAddsNothing) {
  run->st.IPRINT = 0;
  run->sol.ICONT = 6;
  velmor::stationheader(*run);
  velmor::pointtable(*run);
  EXPECT_EQ(text(), "");
}

// The page start is a record of its own, a 1 in the first column (Fortran carriage control for a
// new page), and the title follows in the next record.
TEST_F(Report, PrintedStationStartsAPageWithItsTitle) {
  run->st.IPRINT = 1;
  velmor::stationheader(*run);
  EXPECT_EQ(text(), "1\n" + stationtitle);
}

// Four independent conditions are raised at once: DELPSI above its tolerance, ICONT 10, ISUPER and
// ISONIC. Comparing the whole text fixes their order and shows that IPRINT 0 suppresses the page
// start and title but not the messages.
TEST_F(Report, OutcomeMessagesInOrderWithoutPageStart) {
  run->st.IPRINT = 0;
  run->sol.DELPSI = 0.25f;
  run->sol.ICONT = 10;
  run->sol.FLOW = 12.5f;
  run->sol.ISUPER = 1;
  run->sol.ISONIC = 1;
  velmor::stationheader(*run);
  const std::string notconverged =
      stars(120) + "\n" + "L" + sp(20) +
      "A FULLY CONVERGED SOLUTION COULD NOT BE OBTAINED IN 1000 ITERATIONS AT THIS STATION\n" + sp(30) +
      "THE STREAM FUNCTION CHANGED BY 0.250 BETWEEN THE LAST TWO ITERATIONS\n" + "L" + stars(120) + "\n";
  // The blank after STATION and the four blanks after 12.50 are part of the records. The latter
  // fill the place of the exponent, as a Fortran G format does for a value it prints without one.
  const std::string choked = stars(120) + "\n" + "L" + sp(24) + "THE PASSAGE IS CHOKED AT THIS STATION \n" + sp(26) +
                             "THE CHOKING MASS FLOW IS   12.50    \n" + "L" + stars(120) + "\n";
  const std::string supersonic = sp(10) + "SUPERSONIC MERIDIONAL VELOCITY COMPONENT AT THIS STATION\n";
  // The closing row of stars has no L before it here, unlike the two framed messages above.
  const std::string sonic = stars(120) + "\n" + "L" + sp(30) +
                            "SONIC MERIDIONAL VELOCITY COMPONENT OCCURS AT THIS STATION\n" + sp(40) +
                            "THIS MAY RESULT IN AN INACCURATE SOLUTION\n" + stars(120) + "\n";
  EXPECT_EQ(text(), notconverged + choked + supersonic + sonic);
}

// The limit itself still counts as converged, so the comparison has to be strict. The message
// prints three decimals, so a change of 0.0010001 appears as 0.001, the same as the limit. The
// first call adds nothing, so the text found comes from the second.
TEST_F(Report, StreamFunctionChangeAtTheToleranceIsConverged) {
  run->sol.DELPSI = 0.001f;
  velmor::stationheader(*run);
  EXPECT_EQ(text(), "");
  run->sol.DELPSI = 0.0010001f;
  velmor::stationheader(*run);
  EXPECT_NE(text().find("THE STREAM FUNCTION CHANGED BY 0.001 BETWEEN"), std::string::npos);
}

TEST_F(Report, PointTableHasEveryOtherPointHubToTip) {
  run->st.IPRINT = 1;
  velmor::solution& sol = run->sol;
  for (int p = 0; p < velmor::npoints; ++p) {
    sol.V[p] = 100.0f + static_cast<float>(p);
    sol.VVCR[p] = 0.5f;
    sol.VM[p] = static_cast<float>(p);
    sol.BETA[p] = -30.0f;
    sol.PS[p] = 101325.0f;
    sol.PSI[p] = static_cast<float>(p) / 100.0f;
  }
  velmor::pointtable(*run);
  const std::string heading = sp(3) + "I" + sp(7) + "V" + sp(13) + "V/VCR" + sp(11) + "VSUBM" + sp(12) + "BETA" +
                              sp(6) + "STATIC PRESSURE" + sp(3) + "STREAM FUNCTION\n";
  const std::string fixed = "   0.5000000    " + std::string("    0.000000    ");
  const std::string hub =
      "    1    100.0000       0.5000000        0.000000       -30.00000    "
      "    101325.0        0.000000    \n";
  const std::string middle =
      "   51    150.0000       0.5000000        50.00000       -30.00000    "
      "    101325.0       0.5000000    \n";
  const std::string tip =
      "  101    200.0000       0.5000000        100.0000       -30.00000    "
      "    101325.0        1.000000    \n";
  const std::string& t = text();
  ASSERT_EQ(t.substr(0, heading.size()), heading);
  EXPECT_EQ(t.substr(heading.size(), hub.size()), hub);
  EXPECT_NE(t.find("\n" + middle), std::string::npos);
  EXPECT_EQ(t.substr(t.size() - tip.size()), tip);
  // The heading and 51 rows: points 1, 3, 5 and so on up to 101.
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 52);
  // Row k holds point 2k - 1.
  EXPECT_NE(t.find("\n    3    102.0000"), std::string::npos);
  EXPECT_EQ(t.find("\n    2 "), std::string::npos);
}

// The summary starts its own page and title although IPRINT is 0. All three reason lines appear
// with ICONT 11 and NTOT 1000, whereas ICONT 6 and NTOT 999 in the next test give none. NSUB is
// printed because it is not zero; NADD is 0 and gets no line.
TEST_F(Report, FailureSummaryWithEveryReasonLine) {
  run->st.IPRINT = 0;
  velmor::solution& sol = run->sol;
  sol.ICONT = 11;
  sol.NTOT = 1000;
  sol.FMAX = 2.5f;
  sol.FMIN = 0.75f;
  sol.VMAX = 150.0f;
  // Too large for fixed notation with seven digits, so it is printed with an exponent; the
  // mantissa starts with 0.1, which makes the exponent 31 rather than 30.
  sol.VMIN = -1.0e30f;
  sol.NSUB = 12;
  sol.NADD = 0;
  velmor::failuresummary(*run);
  EXPECT_EQ(text(), "1\n" + stationtitle + sp(10) + "NO SOLUTION COULD BE FOUND IN 100 ITERATIONS\n" + sp(10) +
                        "ITERATION PROCEDURE HAD TO BE RESTARTED TO AVOID NEGATIVE TEMPERATURE\n" + sp(15) +
                        "RESTART PROCEDURE WAS ABORTED AFTER 1000 TOTAL NUMBER OF ITERATIONS\n" +
                        " THE MAXIMUM MASS FLOW FOR WHICH A SOLUTION COULD BE OBTAINED WAS    2.500000    \n"
                        " THE MINIMUM MASS FLOW FOR WHICH A SOLUTION COULD BE OBTAINED WAS   0.7500000    \n"
                        "LTHE MAXIMUM VALUE OF VSUBM AT THE HUB FOR WHICH A SOLUTION COULD BE OBTAINED WAS"
                        "    150.0000    \n"
                        " THE MINIMUM VALUE OF VSUBM AT THE HUB FOR WHICH A SOLUTION COULD BE OBTAINED WAS"
                        "  -0.1000000E+31\n"
                        "LTHE TOTAL NUMBER OF ITERATIONS WAS   1000\n"
                        " NSUB =     12\n");
}

// The counterpart of the test above: NTOT is one below 1000, and now NADD has the line while the
// zero NSUB has none.
TEST_F(Report, FailureSummaryWithoutReasonLines) {
  velmor::solution& sol = run->sol;
  sol.ICONT = 6;
  sol.NTOT = 999;
  sol.FMAX = 0.0f;
  sol.FMIN = 1.0e10f;
  sol.VMAX = 0.5f;
  sol.VMIN = 0.5f;
  sol.NSUB = 0;
  sol.NADD = 3;
  velmor::failuresummary(*run);
  EXPECT_EQ(text(), "1\n" + stationtitle +
                        " THE MAXIMUM MASS FLOW FOR WHICH A SOLUTION COULD BE OBTAINED WAS    0.000000    \n"
                        " THE MINIMUM MASS FLOW FOR WHICH A SOLUTION COULD BE OBTAINED WAS   0.1000000E+11\n"
                        "LTHE MAXIMUM VALUE OF VSUBM AT THE HUB FOR WHICH A SOLUTION COULD BE OBTAINED WAS"
                        "   0.5000000    \n"
                        " THE MINIMUM VALUE OF VSUBM AT THE HUB FOR WHICH A SOLUTION COULD BE OBTAINED WAS"
                        "   0.5000000    \n"
                        "LTHE TOTAL NUMBER OF ITERATIONS WAS    999\n"
                        " NADD =      3\n");
}

const std::string rowheading = sp(6) + "DISTANCE" + sp(12) + "V" + sp(11) + "V/VCR" + sp(11) + "V-SUB-M" + sp(11) +
                               "BETA" + sp(7) + "STATIC PRESSURE\n";

void fillrows(velmor::casestate& cs, int count) {
  for (int k = 0; k < count; ++k) {
    const float d = 0.5f * static_cast<float>(k);
    cs.hub[k] = {{d, 200.0f, 0.5f, 150.0f, -30.0f, 101325.0f}};
    cs.shroud[k] = {{d + d, 3.0f, 1.0e7f, 0.0f, 30.0f, -2.25f}};
  }
}

// The rows have six significant digits, against seven in the point table. The station count stands
// one column further from FOR in the hub heading than in the shroud heading, hence the different
// blanks before the 7.
TEST_F(Report, CaseTablesOfSevenStations) {
  run->cs.NSTA = 7;
  fillrows(run->cs, 7);
  velmor::casetables(*run, false);
  std::string want = "1\n" + runtitle + " HUB OUTPUT DATA FOR    7 STATIONS\n" + rowheading;
  const char* hubdistance[] = {"     0.00000    ", "    0.500000    ", "     1.00000    ", "     1.50000    ",
                               "     2.00000    ", "     2.50000    ", "     3.00000    "};
  for (const char* d : hubdistance) {
    want +=
        std::string("  ") + d + "     200.000        0.500000         150.000        -30.0000         101325.    \n";
  }
  want += " SHROUD OUTPUT DATA FOR   7 STATIONS\n" + rowheading;
  const char* shrouddistance[] = {"     0.00000    ", "     1.00000    ", "     2.00000    ", "     3.00000    ",
                                  "     4.00000    ", "     5.00000    ", "     6.00000    "};
  for (const char* d : shrouddistance) {
    want +=
        std::string("  ") + d + "     3.00000        0.100000E+08     0.00000         30.0000        -2.25000    \n";
  }
  EXPECT_EQ(text(), want);
}

// The flag passed as true brings the limit message, which comes before the page start, so the
// tables still begin on a new page.
TEST_F(Report, StationLimitMessageBeforeTheTablesOfAHundredStations) {
  run->cs.NSTA = 100;
  fillrows(run->cs, 100);
  velmor::casetables(*run, true);
  const std::string limit = stars(120) + "\n" + "L" + sp(20) +
                            "THE LIMIT OF 100 STATIONS PER CASE HAS BEEN EXCEEDED\n" + sp(25) +
                            "OUTPUT IS GIVEN ONLY FOR THE FIRST 100 STATIONS\n" + stars(120) + "\n";
  const std::string& t = text();
  ASSERT_EQ(t.substr(0, limit.size() + 2), limit + "1\n");
  EXPECT_NE(t.find("\n HUB OUTPUT DATA FOR  100 STATIONS\n"), std::string::npos);
  EXPECT_NE(t.find("\n SHROUD OUTPUT DATA FOR 100 STATIONS\n"), std::string::npos);
  // Limit block, page start, title, and per table a heading, the column line and 100 rows.
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 4 + 2 + 2 * 102);
  // The last rows, k = 99: 0.5 * 99 = 49.5 at the hub and twice that at the shroud, so neither
  // table stops short of station 100.
  EXPECT_NE(t.find("\n       49.5000         200.000"), std::string::npos);
  EXPECT_NE(t.find("\n       99.0000         3.00000"), std::string::npos);
}

}  // namespace
