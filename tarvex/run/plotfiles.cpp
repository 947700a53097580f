// The three histories of a plotting case on the tapes 7 (surface contours),
// 8 (mass-loss rates) and 9 (temperature profiles), and the plot frames made
// from them at the end of the case.
#include "tarvex/run/plotfiles.h"

#include <bit>
#include <cstdint>

namespace tarvex {

namespace {

constexpr format::Format pair{"(2ES12.4)"};

constexpr int maxstations = rvec<20>::size();
// The largest record: a contour, one pair per station.
constexpr int maxvalues = 2 * maxstations;

// Tape data are little-endian IEEE doubles whatever the host's byte order.
struct record {
  unsigned char bytes[8 * maxvalues];
  int count = 0;

  void put(double v) {
    std::uint64_t u = std::bit_cast<std::uint64_t>(v);
    unsigned char* p = bytes + 8 * count++;
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
  }
  double get(int k) const {
    const unsigned char* p = bytes + 8 * k;
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return std::bit_cast<double>(u);
  }
};

void writerecord(Run& run, int unit, const record& r) {
  if (!run.units.tape(unit).write_record(r.bytes, 8 * r.count)) run.units.fail(unit, "cannot write a tape record");
}

// Reads the next record, which must hold exactly count values.
void readrecord(Run& run, int unit, record& r, int count) {
  std::int32_t n = run.units.tape(unit).read_record(r.bytes, sizeof r.bytes);
  if (n != 8 * count) run.units.fail(unit, "tape record missing or of the wrong length");
  r.count = count;
}

void rewind(Run& run, int unit) {
  if (!run.units.tape(unit).rewind()) run.units.fail(unit, "cannot rewind the tape");
}

void endtape(Run& run, int unit) {
  if (!run.units.tape(unit).endfile()) run.units.fail(unit, "cannot end the tape");
}

// A contour: axial position and radius of the surface, or with cordsy not 0
// position and thickness. start: the surface of the case start, where the
// recession adjustment has not yet run.
void contour(Run& run, bool start) {
  const inputscommon& in = run.in;
  const pickcommon& pk = run.pk;
  record r;
  for (int n = 1; n <= in.l; ++n) {
    if (in.cordsy != 0) {
      r.put(in.zs(n));
      r.put(pk.delta(n));
    } else if (start) {
      r.put(in.zs(n) + in.deltao(n) * pk.sint(n));
      r.put(in.rs(n));
    } else {
      r.put(in.zs(n));
      r.put(pk.rss(n));
    }
  }
  writerecord(run, utape7, r);
}

void separator(Run& run, int unit) { format::write_list(run.units, unit, {}); }

// The pairs of a frame to tarvex.fig after its heading and to the plot file
// of its tape, followed by the separator there: one statement, the format
// writing a pair a line, edited once for both files.
void frame(Run& run, int plot, const double* v, int l) {
  format::write_list(run.units, ufig, {"DATA ", l});
  format::write(run.units, {ufig, plot}, pair, {format::Arg::array(v, 2 * l)});
  separator(run, plot);
}

// One frame of (x(N), value) pairs read from a tape.
void stationframe(Run& run, int tape, int plot) {
  int l = run.in.l;
  record r;
  readrecord(run, tape, r, l);
  double v[maxvalues];
  for (int n = 1; n <= l; ++n) {
    v[2 * n - 2] = run.pk.x(n);
    v[2 * n - 1] = r.get(n - 1);
  }
  frame(run, plot, v, l);
}

constexpr std::string_view endframe = "ENDFRAME ------------------------------------------------------";

}  // namespace

void plotstart(Run& run) {
  if (run.in.iplot == 0) return;
  // Each tape starts empty, so that a case that halts leaves on them its own
  // records only, also on a tape it never writes.
  for (int unit : {utape7, utape8, utape9}) {
    rewind(run, unit);
    endtape(run, unit);
  }
  run.pk.kplot = 1;
  run.pk.nprint = 0;
  contour(run, true);
}

void contourrecord(Run& run) { contour(run, false); }

void printrecords(Run& run) {
  const inputscommon& in = run.in;
  pickcommon& pk = run.pk;
  ++pk.nprint;
  record r;
  for (int n = 1; n <= in.l; ++n) r.put(pk.mdot(n));
  writerecord(run, utape8, r);
  for (int k = 2; k <= 1 + in.ntp(1); ++k) {
    int m = in.ntp(k);
    record p;
    for (int n = 1; n <= in.l; ++n) p.put(pk.ttf(m, n));
    writerecord(run, utape9, p);
  }
}

void plotoutput(Run& run) {
  // A discarding run keeps no tape records to make frames of.
  if (run.in.iplot == 0 || run.units.discards()) return;
  format::Units& u = run.units;
  int l = run.in.l;
  for (int unit : {utape7, utape8, utape9}) {
    endtape(run, unit);
    rewind(run, unit);
  }

  for (int k = 1; k <= run.pk.kplot; ++k) {
    record r;
    readrecord(run, utape7, r, 2 * l);
    double v[maxvalues];
    for (int i = 0; i < 2 * l; ++i) v[i] = r.get(i);
    frame(run, ugnu1, v, l);
  }
  format::write_list(u, ufig, {"ENDFRAME"});
  format::write_list(u, ufig, {"--- TAPE 8 plots..."});

  for (int k = 1; k <= run.pk.nprint; ++k) stationframe(run, utape8, ugnu2);
  format::write_list(u, ufig, {endframe});
  format::write_list(u, ufig, {"--- TAPE 9 plots..."});

  if (run.in.ntp(1) == 0) return;
  for (int k = 1; k <= run.pk.nprint; ++k)
    for (int j = 1; j <= run.in.ntp(1); ++j) stationframe(run, utape9, ugnu3);
  format::write_list(u, ufig, {endframe});
}

}  // namespace tarvex
