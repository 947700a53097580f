// The printed results of a case on tarvex.out, and the debug dumps.
#include "tarvex/run/tarvexprocedures.h"

#include "format/write.h"

namespace tarvex {

namespace {

constexpr format::Format timeline{"(/,' TAU=',F10.4,14X,'DELTAU=',F9.6)"};
constexpr format::Format stagnation{"(/,14X,'QC=',ES11.4,5X,'QR=',ES11.4,5X,'HE=',ES11.4)"};
constexpr format::Format surfacestart{"(15X,'T(S,1)=',E11.4)"};
constexpr format::Format fieldheading{"(/,14X,'TEMPERATURE (M,N)')"};
// Reversion to the second group puts values past the fifteenth on lines of their own, so 20
// stations give a line of 15 and one of 5. The lead of ' ETA', 6X and 'X=' is 12 columns, as are
// F6.3,6X in the rows below and the 12X of continuations, and both value fields are 8 wide; a
// change to one width must go into the others too.
constexpr format::Format fieldpositions{"(' ETA',6X,'X=',15F8.5/(12X,15F8.5))"};
constexpr format::Format fieldrow{"(F6.3,6X,15F8.1/(12X,15F8.1))"};
// Each position takes 9 + 3 = 12 columns, the width of the ES12.4 values printed under it.
constexpr format::Format blockpositions{"(' ETA',6X,'X=',10(F9.5,3X)/(12X,10(F9.5,3X)))"};
constexpr format::Format blockvalues{"(F6.3,6X,10ES12.4/(12X,10ES12.4))"};
constexpr format::Format mdotheading{"(/,14X,'MDOT(N)--SURFACE MASS LOSS RATE')"};
constexpr format::Format mcdotheading{"(/,14X,'MCDOT(N)--SURFACE MASS LOSS RATE DUE TO OXIDATION')"};
constexpr format::Format deltaheading{"(/,14X,'DELTA(N)--MATERIAL THICKNESS')"};
constexpr format::Format qratheading{"(/,14X,'QRAT(N)--RATIO OF LOCAL HEATING TO STAGNATION HEATING')"};
constexpr format::Format pratheading{"(/,14X,'PRAT(N)--RATIO OF LOCAL PRESS TO STAG PRESS')"};
constexpr format::Format qsheading{"(/,14X,'QS(N)--NET HEAT INPUT')"};
constexpr format::Format qrrheading{"(/,14X,'QRR(N)--RERADIATION')"};
constexpr format::Format qcombheading{"(/,14X,'QCOMB(N)--HEAT DUE TO COMBUSTION FOR OXIDATION')"};
constexpr format::Format counters{
    "(/,'     NO. ITER. COL.=',I4,5X,'NO. ITER. ROW=',I4,5X,         'TOTAL NO. ITER.=',I8,5X,"
    "'IROCOL=',I3)"};
constexpr format::Format dumpvalues{"(5E15.5)"};
// A column of a dump in one statement: the record " COLUMN j" of (A,I0), then
// the records of (5E15.5) with its values.
constexpr format::Format dumpcolumn{"(' COLUMN ',I0/(5E15.5))"};

}  // namespace

void zprint(Run& run) {
  format::Units& u = run.units;
  const inputscommon& in = run.in;
  const pickcommon& pk = run.pk;
  const int l = in.l;
  const int s = in.s;

  // The shortcut needs both units to discard, since the debug log gets a line here too. Observers
  // are still told, so a run without output reports its prints like any other.
  if (u.out(udbg).discards() && u.out(uout).discards()) {  // a run that computes only
    run.observers.publish(&Observer::printed, run);
    return;
  }
  format::write_list(u, udbg, {"Entering Zprint. stebol,sig=", in.stebol, pk.sig});
  format::write(u, uout, timeline, {pk.tau, in.deltau});
  format::write(u, uout, stagnation, {pk.qc1, pk.qr1, pk.he});
  format::write(u, uout, surfacestart, {in.t(s, 1)});
  format::write(u, uout, fieldheading);
  format::write(u, uout, fieldpositions, {format::Arg::array(pk.x.data(), l)});
  // Rows go from the surface, m = s, down to m = 1. Nodes are stored column by column, so a stride
  // of nodes::rows() picks one row across the stations.
  for (int m = s; m >= 1; --m)
    format::write(u, uout, fieldrow, {pk.eta(m), format::Arg::array(&pk.ttf(m, 1), l, nodes::rows())});

  // Reradiation of the heated surface, computed for the print only.
  rvec<20> qrr;
  // The vector has room for 20 stations, which l must not exceed. The fourth power is the square
  // of a square; multiplying in another order can change the last bits.
  for (int n = 1; n <= l; ++n) {
    const double t = pk.ttf(s, n);
    qrr(n) = pk.sig * ((t * t) * (t * t));
  }
  // Only references and pointers are kept, so the headings and values must outlive the loop that
  // prints them, as the local qrr does.
  struct Block {
    const format::Format& heading;
    const double* values;
  };
  const Block blocks[] = {
      {mdotheading, pk.mdot.data()}, {mcdotheading, pk.mcdot.data()}, {deltaheading, pk.delta.data()},
      {qratheading, in.qrat.data()}, {pratheading, in.prat.data()},   {qsheading, pk.qs.data()},
      {qrrheading, qrr.data()},      {qcombheading, pk.qcomb.data()},
  };
  // The station positions are printed under the first heading only; the later blocks use the same
  // columns.
  bool first = true;
  for (const Block& b : blocks) {
    format::write(u, uout, b.heading);
    if (first) format::write(u, uout, blockpositions, {format::Arg::array(pk.x.data(), l)});
    first = false;
    format::write(u, uout, blockvalues, {pk.eta(s), format::Arg::array(b.values, l)});
  }

  format::write(u, uout, counters, {pk.itc, pk.itr, pk.itto, pk.irocol});
  // Published after the last write, so an observer is called once the whole print has been issued.
  run.observers.publish(&Observer::printed, run);
}

void dumpmatrix(format::Units& units, int unit, const double* a, int rows, int columns, int ld) {
  if (units.out(unit).discards()) return;  // nothing of the dump would be kept
  // ld is the distance between column starts and rows the number of values printed from each: with
  // ld = 20, column 3 starts at a + 40. The cast makes the product a long rather than an int.
  for (std::int32_t j = 1; j <= columns; ++j)
    format::write(units, unit, dumpcolumn, {j, format::Arg::array(a + static_cast<long>(j - 1) * ld, rows)});
}

void dumpvector(format::Units& units, int unit, const double* v, int n) {
  format::write(units, unit, dumpvalues, {format::Arg::array(v, n)});
}

}  // namespace tarvex
