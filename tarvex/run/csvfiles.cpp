#include "tarvex/run/csvfiles.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "format/csv.h"
#include "tarvex/run/run.h"

namespace tarvex {

namespace {

constexpr std::string_view surfacefile = "tarvex-surface.csv";
constexpr std::string_view fieldfile = "tarvex-field.csv";
constexpr std::string_view surfacenames = "case,tau,n,x,delta,recession,tsurf,tback,mdot,mcdot,msdot,qc,qr,qs,qcomb";
constexpr std::string_view fieldnames = "case,tau,n,m,x,eta,y,t";

void create(fio::Units& u, int unit, std::string_view file, std::string_view names) {
  errno = 0;
  if (!u.open_replace(unit, file)) {
    const int why = errno;
    std::string what = "cannot create " + u.path(file);
    if (why != 0) what += std::string(": ") + std::strerror(why);
    u.fail(unit, what);
  }
  fio::csvheader(u, unit, names);
}

}  // namespace

void csvopen(Run& run) {
  create(run.units, ucsvsurface, surfacefile, surfacenames);
  create(run.units, ucsvfield, fieldfile, fieldnames);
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
    r.num(pk.ttf(in.s, n)).num(pk.ttf(1, n));
    r.num(pk.mdot(n)).num(pk.mcdot(n)).num(pk.msdot(n));
    r.num(pk.qc(n)).num(pk.qr(n)).num(pk.qs(n)).num(pk.qcomb(n));
    r.end();
  }
  for (std::int32_t n = 1; n <= in.l; ++n)
    for (std::int32_t m = 1; m <= in.s; ++m) {
      fio::CsvRecord r(u, ucsvfield);
      r.num(ncase).num(pk.tau).num(n).num(m).num(pk.x(n)).num(pk.eta(m)).num(pk.eta(m) * pk.delta(n));
      r.num(pk.ttf(m, n));
      r.end();
    }
}

}  // namespace tarvex
