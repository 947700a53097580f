// Printed results (zprint) and the debug dumps, against text derived by hand
// from their formats.
#include <gtest/gtest.h>

#include <string>

#include "format/units.h"
#include "tarvex/run/tarvexprocedures.h"
#include "tarvex/state/run.h"

namespace {

// Builds a small solution state by hand, prints it with tarvex::zprint or one of the dump routines
// into units held in memory, and compares the resulting text with expected strings. Report
// supplies the run for the zprint tests: its constructor opens the debug and report units and sets
// the scalars both tests share, after which a test fills the arrays, calls zprint once and reads
// dbg() and out(). The units have to be open before zprint writes to them. The dump tests need no
// run and hand a unit number and plain storage directly to the routine.
struct Report {
  // The false makes records end with a plain line feed, which the expected strings rely on.
  format::Units units{"tarvex", false};
  // Constructed from units, so it must be declared after it; in and pk are references into run and
  // follow it for the same reason.
  tarvex::Run run{units};
  tarvex::inputscommon& in = run.in;
  tarvex::pickcommon& pk = run.pk;
  // l is the number of stations n across a line, s the number of rows m; row s is the surface.
  Report(int l, int s) {
    units.open_memory_out(tarvex::udbg);
    units.open_memory_out(tarvex::uout);
    in.l = l;
    in.s = s;
    // The expected texts show this value only in the debug line. The reradiation block is worked
    // out with pk.sig, which each test sets to a round number.
    in.stebol = 5.669999936230852e-08;
    pk.qc1 = 1.5e6;
    pk.qr1 = 2.5e4;
    pk.he = 1.2e7;
    // The T(S,1) heading comes from in.t, not from the printed temperatures in pk.ttf: the
    // three-station test has ttf(3, 1) = 1500 and still expects 0.3000E+03.
    in.t(s, 1) = 300;
    // A heading taken from row 1 instead of row s would show 0.7000E+01.
    in.t(1, 1) = 7;  // not the surface node
  }
  std::string out() const { return units.memory_out(tarvex::uout); }
  std::string dbg() const { return units.memory_out(tarvex::udbg); }
};

TEST(Zprint, ThreeStations) {
  Report r(3, 3);
  tarvex::pickcommon& pk = r.pk;
  tarvex::inputscommon& in = r.in;
  pk.tau = 0.1;
  in.deltau = 0.1;
  // Keeps the reradiation easy to derive by hand: QRR is sig times the fourth power of the surface
  // temperature, so 1500 gives 1e-8 * 5.0625e12 = 5.0625E+04. Using in.stebol instead would give
  // about 2.87E+05.
  pk.sig = 1e-8;
  const double x[] = {0, 0.5, 1}, eta[] = {0, 0.5, 1};
  // These probe the one-decimal output. 900.25 is an exact tie in binary and must print as 900.3,
  // the half rounded away from zero, where rounding to even would give 900.2.
  const double row3[] = {1500, 2000, 1000}, row2[] = {900.25, 850.75, 800.04}, row1[] = {300, 305.5, -12.34};
  const double mdot[] = {0.01, 0.02, 0.03}, mcdot[] = {0, 0.02, 0}, delta[] = {0.1, 0.2, 0.4};
  // The negative heat input checks that a minus sign takes one of the two separating blanks and
  // leaves the columns aligned.
  const double qrat[] = {1, 0.5, 0.25}, prat[] = {1, 0.75, 0.5}, qs[] = {812000, -1234.5, 3e5};
  const double qcomb[] = {1e5, 0, 2.5e4};
  for (int n = 1; n <= 3; ++n) {
    pk.x(n) = x[n - 1];
    pk.eta(n) = eta[n - 1];
    // Row 3 is the surface and is printed first: the lines run from m = s down to 1, so ETA reads
    // 1.000, 0.500, 0.000.
    pk.ttf(3, n) = row3[n - 1];
    pk.ttf(2, n) = row2[n - 1];
    pk.ttf(1, n) = row1[n - 1];
    pk.mdot(n) = mdot[n - 1];
    pk.mcdot(n) = mcdot[n - 1];
    pk.delta(n) = delta[n - 1];
    in.qrat(n) = qrat[n - 1];
    in.prat(n) = prat[n - 1];
    pk.qs(n) = qs[n - 1];
    pk.qcomb(n) = qcomb[n - 1];
  }
  // The counts differ from each other so that a swap would show: itc belongs to COL., itr to ROW
  // and itto to the total.
  pk.itc = 3;
  pk.itr = 2;
  pk.itto = 17;
  pk.irocol = 1;
  tarvex::zprint(r.run);
  // Values carry 18 significant digits, enough to show that the double nearest to 1e-8 is slightly
  // above it.
  EXPECT_EQ(r.dbg(), " Entering Zprint. stebol,sig=  5.66999993623085174E-008  1.00000000000000002E-008\n");
  // The X heading appears twice because temperature columns are 8 wide and the later ones 12; the
  // blocks after MDOT share its heading and do not repeat it.
  EXPECT_EQ(r.out(),
            "\n"
            " TAU=    0.1000              DELTAU= 0.100000\n"
            "\n"
            "              QC= 1.5000E+06     QR= 2.5000E+04     HE= 1.2000E+07\n"
            "               T(S,1)= 0.3000E+03\n"
            "\n"
            "              TEMPERATURE (M,N)\n"
            " ETA      X= 0.00000 0.50000 1.00000\n"
            " 1.000        1500.0  2000.0  1000.0\n"
            " 0.500         900.3   850.8   800.0\n"
            " 0.000         300.0   305.5   -12.3\n"
            "\n"
            "              MDOT(N)--SURFACE MASS LOSS RATE\n"
            " ETA      X=  0.00000     0.50000     1.00000\n"
            " 1.000        1.0000E-02  2.0000E-02  3.0000E-02\n"
            "\n"
            "              MCDOT(N)--SURFACE MASS LOSS RATE DUE TO OXIDATION\n"
            " 1.000        0.0000E+00  2.0000E-02  0.0000E+00\n"
            "\n"
            "              DELTA(N)--MATERIAL THICKNESS\n"
            " 1.000        1.0000E-01  2.0000E-01  4.0000E-01\n"
            "\n"
            "              QRAT(N)--RATIO OF LOCAL HEATING TO STAGNATION HEATING\n"
            " 1.000        1.0000E+00  5.0000E-01  2.5000E-01\n"
            "\n"
            "              PRAT(N)--RATIO OF LOCAL PRESS TO STAG PRESS\n"
            " 1.000        1.0000E+00  7.5000E-01  5.0000E-01\n"
            "\n"
            "              QS(N)--NET HEAT INPUT\n"
            " 1.000        8.1200E+05 -1.2345E+03  3.0000E+05\n"
            "\n"
            "              QRR(N)--RERADIATION\n"
            " 1.000        5.0625E+04  1.6000E+05  1.0000E+04\n"
            "\n"
            "              QCOMB(N)--HEAT DUE TO COMBUSTION FOR OXIDATION\n"
            " 1.000        1.0000E+05  0.0000E+00  2.5000E+04\n"
            "\n"
            "     NO. ITER. COL.=   3     NO. ITER. ROW=   2     TOTAL NO. ITER.=      17     IROCOL=  1\n");
}

TEST(Zprint, TwentyStationsContinueOnSecondLines) {
  // Twenty stations overflow both line lengths: temperature lines hold 15 values and continue with
  // 5, the wider blocks hold 10 and continue with 10.
  Report r(20, 3);
  tarvex::pickcommon& pk = r.pk;
  tarvex::inputscommon& in = r.in;
  pk.tau = 12.5;
  in.deltau = 0.25;
  // With sig = 1 the reradiation is just the fourth power of the row 3 temperature: station 18 has
  // 180, and 180^4 = 1049760000 prints as 1.0498E+09.
  pk.sig = 1;
  for (int m = 1; m <= 3; ++m) pk.eta(m) = 0.5 * (m - 1);
  // Each value follows simply from n, so a printed number reveals its station: mdot(11) = 0.011
  // must open the second MDOT line as 1.1000E-02.
  for (int n = 1; n <= 20; ++n) {
    pk.x(n) = (n - 1) * 0.05;
    pk.ttf(3, n) = 10.0 * n;
    pk.ttf(2, n) = 1000.5 + n;
    pk.ttf(1, n) = -n;
    pk.mdot(n) = n * 1e-3;
    pk.mcdot(n) = n * 1e-4;
    pk.delta(n) = n * 1e-2;
    in.qrat(n) = n * 1e-1;
    in.prat(n) = n;
    pk.qs(n) = n * 1e3;
    pk.qcomb(n) = n * 1e5;
  }
  // A loop running past in.l would print this as 9.9000E+01 after the 2.0000E-02 of station 20.
  pk.mdot(21) = 99;  // beyond the stations
  pk.itc = 12;
  pk.itr = 1;
  pk.itto = 345;
  pk.irocol = 2;
  tarvex::zprint(r.run);
  // A sig of 1 is written without an exponent, and five blanks stand in the exponent's place. They
  // are part of the record, so the expected text keeps them.
  EXPECT_EQ(r.dbg(), " Entering Zprint. stebol,sig=  5.66999993623085174E-008   1.0000000000000000     \n");
  // Adjacent literals are split only to keep the source narrow; an output line ends where there is
  // a \n.
  EXPECT_EQ(r.out(),
            "\n"
            " TAU=   12.5000              DELTAU= 0.250000\n"
            "\n"
            "              QC= 1.5000E+06     QR= 2.5000E+04     HE= 1.2000E+07\n"
            "               T(S,1)= 0.3000E+03\n"
            "\n"
            "              TEMPERATURE (M,N)\n"
            " ETA      X= 0.00000 0.05000 0.10000 0.15000 0.20000 0.25000 0.30000 0.35000 0.40000 0.45000 0.50000 "
            "0.55000 0.60000 0.65000 0.70000\n"
            "             0.75000 0.80000 0.85000 0.90000 0.95000\n"
            " 1.000          10.0    20.0    30.0    40.0    50.0    60.0    70.0    80.0    90.0   100.0   110.0   "
            "120.0   130.0   140.0   150.0\n"
            "               160.0   170.0   180.0   190.0   200.0\n"
            " 0.500        1001.5  1002.5  1003.5  1004.5  1005.5  1006.5  1007.5  1008.5  1009.5  1010.5  1011.5  "
            "1012.5  1013.5  1014.5  1015.5\n"
            "              1016.5  1017.5  1018.5  1019.5  1020.5\n"
            " 0.000          -1.0    -2.0    -3.0    -4.0    -5.0    -6.0    -7.0    -8.0    -9.0   -10.0   -11.0   "
            "-12.0   -13.0   -14.0   -15.0\n"
            "               -16.0   -17.0   -18.0   -19.0   -20.0\n"
            "\n"
            "              MDOT(N)--SURFACE MASS LOSS RATE\n"
            " ETA      X=  0.00000     0.05000     0.10000     0.15000     0.20000     0.25000     0.30000     0.35000 "
            "    0.40000     0.45000\n"
            "              0.50000     0.55000     0.60000     0.65000     0.70000     0.75000     0.80000     0.85000 "
            "    0.90000     0.95000\n"
            " 1.000        1.0000E-03  2.0000E-03  3.0000E-03  4.0000E-03  5.0000E-03  6.0000E-03  7.0000E-03  "
            "8.0000E-03  9.0000E-03  1.0000E-02\n"
            "              1.1000E-02  1.2000E-02  1.3000E-02  1.4000E-02  1.5000E-02  1.6000E-02  1.7000E-02  "
            "1.8000E-02  1.9000E-02  2.0000E-02\n"
            "\n"
            "              MCDOT(N)--SURFACE MASS LOSS RATE DUE TO OXIDATION\n"
            " 1.000        1.0000E-04  2.0000E-04  3.0000E-04  4.0000E-04  5.0000E-04  6.0000E-04  7.0000E-04  "
            "8.0000E-04  9.0000E-04  1.0000E-03\n"
            "              1.1000E-03  1.2000E-03  1.3000E-03  1.4000E-03  1.5000E-03  1.6000E-03  1.7000E-03  "
            "1.8000E-03  1.9000E-03  2.0000E-03\n"
            "\n"
            "              DELTA(N)--MATERIAL THICKNESS\n"
            " 1.000        1.0000E-02  2.0000E-02  3.0000E-02  4.0000E-02  5.0000E-02  6.0000E-02  7.0000E-02  "
            "8.0000E-02  9.0000E-02  1.0000E-01\n"
            "              1.1000E-01  1.2000E-01  1.3000E-01  1.4000E-01  1.5000E-01  1.6000E-01  1.7000E-01  "
            "1.8000E-01  1.9000E-01  2.0000E-01\n"
            "\n"
            "              QRAT(N)--RATIO OF LOCAL HEATING TO STAGNATION HEATING\n"
            " 1.000        1.0000E-01  2.0000E-01  3.0000E-01  4.0000E-01  5.0000E-01  6.0000E-01  7.0000E-01  "
            "8.0000E-01  9.0000E-01  1.0000E+00\n"
            "              1.1000E+00  1.2000E+00  1.3000E+00  1.4000E+00  1.5000E+00  1.6000E+00  1.7000E+00  "
            "1.8000E+00  1.9000E+00  2.0000E+00\n"
            "\n"
            "              PRAT(N)--RATIO OF LOCAL PRESS TO STAG PRESS\n"
            " 1.000        1.0000E+00  2.0000E+00  3.0000E+00  4.0000E+00  5.0000E+00  6.0000E+00  7.0000E+00  "
            "8.0000E+00  9.0000E+00  1.0000E+01\n"
            "              1.1000E+01  1.2000E+01  1.3000E+01  1.4000E+01  1.5000E+01  1.6000E+01  1.7000E+01  "
            "1.8000E+01  1.9000E+01  2.0000E+01\n"
            "\n"
            "              QS(N)--NET HEAT INPUT\n"
            " 1.000        1.0000E+03  2.0000E+03  3.0000E+03  4.0000E+03  5.0000E+03  6.0000E+03  7.0000E+03  "
            "8.0000E+03  9.0000E+03  1.0000E+04\n"
            "              1.1000E+04  1.2000E+04  1.3000E+04  1.4000E+04  1.5000E+04  1.6000E+04  1.7000E+04  "
            "1.8000E+04  1.9000E+04  2.0000E+04\n"
            "\n"
            "              QRR(N)--RERADIATION\n"
            " 1.000        1.0000E+04  1.6000E+05  8.1000E+05  2.5600E+06  6.2500E+06  1.2960E+07  2.4010E+07  "
            "4.0960E+07  6.5610E+07  1.0000E+08\n"
            "              1.4641E+08  2.0736E+08  2.8561E+08  3.8416E+08  5.0625E+08  6.5536E+08  8.3521E+08  "
            "1.0498E+09  1.3032E+09  1.6000E+09\n"
            "\n"
            "              QCOMB(N)--HEAT DUE TO COMBUSTION FOR OXIDATION\n"
            " 1.000        1.0000E+05  2.0000E+05  3.0000E+05  4.0000E+05  5.0000E+05  6.0000E+05  7.0000E+05  "
            "8.0000E+05  9.0000E+05  1.0000E+06\n"
            "              1.1000E+06  1.2000E+06  1.3000E+06  1.4000E+06  1.5000E+06  1.6000E+06  1.7000E+06  "
            "1.8000E+06  1.9000E+06  2.0000E+06\n"
            "\n"
            "     NO. ITER. COL.=  12     NO. ITER. ROW=   1     TOTAL NO. ITER.=     345     IROCOL=  2\n");
}

TEST(Dumpmatrix, ColumnByColumnFiveToALine) {
  format::Units units("tarvex", false);
  units.open_memory_out(3);
  tarvex::nodes a;
  a(1, 1) = 1, a(2, 1) = 2, a(3, 1) = 3;
  a(1, 2) = -4.5, a(2, 2) = 0, a(3, 2) = 1e10;
  // Storage runs down the columns, so this element directly follows a(3, 1). It would show up in
  // column 1 if a fourth row were printed, or at the head of column 2 if the dump stepped by 3
  // elements instead of nodes::rows().
  a(4, 1) = 77;  // outside the block
  // After the first element come the rows and columns to print, then the stored rows per column,
  // which is the step from one column to the next.
  tarvex::dumpmatrix(units, 3, a.data(), 3, 2, tarvex::nodes::rows());
  // The mantissa starts with 0 here, so 1e10 becomes 0.10000E+11, whereas the zprint blocks put
  // one digit before the point.
  EXPECT_EQ(units.memory_out(3),
            " COLUMN 1\n"
            "    0.10000E+01    0.20000E+01    0.30000E+01\n"
            " COLUMN 2\n"
            "   -0.45000E+01    0.00000E+00    0.10000E+11\n");
}

TEST(Dumpmatrix, LongColumnsContinue) {
  format::Units units("tarvex", false);
  units.open_memory_out(3);
  // Each column stores seven elements but only six are printed; the seventh makes the step differ
  // from the printed length.
  double a[7 * 12] = {};
  // Column 12 starts at offset 11 * 7 = 77, so elements 77 to 82 receive 1 to 6 and columns 1 to
  // 11 stay zero.
  for (int i = 0; i < 6; ++i) a[11 * 7 + i] = i + 1;
  tarvex::dumpmatrix(units, 3, a, 6, 12, 7);
  const std::string out = units.memory_out(3);
  // The substring runs to the end of the output, so this also shows that nothing follows column
  // 12. Without the heading, find gives npos and substr throws, which fails the test.
  EXPECT_EQ(out.substr(out.find(" COLUMN 12\n")),
            " COLUMN 12\n"
            "    0.10000E+01    0.20000E+01    0.30000E+01    0.40000E+01    0.50000E+01\n"
            "    0.60000E+01\n");
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the output begins with this text.
  EXPECT_EQ(out.rfind(" COLUMN 1\n"
                      "    0.00000E+00    0.00000E+00    0.00000E+00    0.00000E+00    0.00000E+00\n"
                      "    0.00000E+00\n"
                      " COLUMN 2\n",
                      0),
            0u);
}

TEST(Dumpvector, FiveToALine) {
  format::Units units("tarvex", false);
  units.open_memory_out(3);
  const double v[] = {1, 2, 3, 4, 5, 6, -7};
  // A vector gets no heading; seven values make one full line of five and a line of two.
  tarvex::dumpvector(units, 3, v, 7);
  EXPECT_EQ(units.memory_out(3),
            "    0.10000E+01    0.20000E+01    0.30000E+01    0.40000E+01    0.50000E+01\n"
            "    0.60000E+01   -0.70000E+01\n");
}

}  // namespace
