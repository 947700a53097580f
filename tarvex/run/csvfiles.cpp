/*
 * Writes the state of a run as CSV records: csvopen once, csvcasestart for each case, csvprint at
 * each print. The thickness kept by csvcasestart is what csvprint measures recession from, so it
 * must be taken after caseinit has set delta.
 */
#include "tarvex/run/csvfiles.h"


#include "format/csv.h"
#include "tarvex/run/run.h"

namespace tarvex {

namespace {

constexpr std::string_view surfacefile = "tarvex-surface.csv";
constexpr std::string_view fieldfile = "tarvex-field.csv";
// The num calls in csvprint must keep this column order.
constexpr std::string_view surfacenames = "case,tau,n,x,delta,recession,tsurf,tback,mdot,mcdot,msdot,qc,qr,qs,qcomb";
constexpr std::string_view fieldnames = "case,tau,n,m,x,eta,depth,t";

}  // namespace

void csvopen(Run& run) {
  fio::csvcreate(run.units, ucsvsurface, surfacefile, surfacenames);
  fio::csvcreate(run.units, ucsvfield, fieldfile, fieldnames);
}

void csvcasestart(Run& run) {
  for (int n = 1; n <= run.in.l; ++n) run.csvs.delta0(n) = run.pk.delta(n);
}

void csvprint(Run& run) {
  fio::Units& u = run.units;
  const inputscommon& in = run.in;
  const pickcommon& pk = run.pk;
  const std::int32_t ncase = run.ncase;
  for (std::int32_t n = 1; n <= in.l; ++n) {
    fio::CsvRecord r(u, ucsvsurface);
    r.num(ncase).num(pk.tau).num(n).num(pk.x(n)).num(pk.delta(n)).num(run.csvs.delta0(n) - pk.delta(n));
    // Row s is the heated surface, row 1 the back face.
    r.num(pk.ttf(in.s, n)).num(pk.ttf(1, n));
    r.num(pk.mdot(n)).num(pk.mcdot(n)).num(pk.msdot(n));
    r.num(pk.qc(n)).num(pk.qr(n)).num(pk.qs(n)).num(pk.qcomb(n));
    r.end();
  }
  for (std::int32_t n = 1; n <= in.l; ++n)
    for (std::int32_t m = 1; m <= in.s; ++m) {
      fio::CsvRecord r(u, ucsvfield);
      // Depth counts from the heated surface: eta 0.25 in a thickness of 0.4 gives 0.3, eta 1
      // gives 0.
      r.num(ncase).num(pk.tau).num(n).num(m).num(pk.x(n)).num(pk.eta(m)).num(pk.delta(n) * (1 - pk.eta(m)));
      r.num(pk.ttf(m, n));
      r.end();
    }
}

}  // namespace tarvex
