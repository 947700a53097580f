// The input quantities of a case: the members of the namelist group D2430 except
// tmin (which lives in holdcommon), in group order. They persist for the whole run.
#pragma once

#include <cstdint>

#include "tarvex/state/arrays.h"

namespace tarvex {

// Holds the input values of a case together with part of the state that a run carries forward. The
// time step reads its starting field and thicknesses from here, and the recession code writes
// changed surface values back, so a member need not still hold what was read. A newly built record
// is all zero; initializeinputquantities then sets the ten table selectors and stebol, so the two
// are not equivalent. Array elements count from 1 and their indices are not checked.
struct inputscommon {
  double aexp = 0;
  rvec<10> alctab;
  rvec<10> alphat;
  rvec<10> alstab;
  double asexp = 0;
  double beta = 0;
  double bexp = 0;
  double bsexp = 0;
  double ce = 0;
  rvec<50> cketatb;
  rvec<50> ckxitab;
  double cordsy = 0;
  double cpdp = 0;
  double cpp = 0;
  rvec<10> cptab;
  rvec<20> deltao;
  double deltau = 0;
  double deltmin = 0;
  double dtmax = 0;
  rvec<28> elamtb;
  double endtau = 0;
  double epsone = 0;
  double epsonep = 0;
  double epsonpp = 0;
  double errort = 0;
  rvec<5> etatab;
  double gambar = 0;
  double gaminf = 0;
  rvec<28> hcombtb;
  rvec<28> hctab;
  rvec<10> hetab;
  rvec<15> hwtab;
  std::int32_t iadjust = 0;
  std::int32_t iplot = 0;
  // Stations in use. Loops run to l without a check, so it must not exceed the 20 elements of the
  // station arrays.
  std::int32_t l = 0;
  double machno = 0;
  std::int32_t malpha = 0;
  std::int32_t malphc = 0;
  std::int32_t malphs = 0;
  std::int32_t maxitt = 0;
  std::int32_t mcp = 0;
  double mdmax = 0;
  rvec<20> mdoto;
  std::int32_t mhe = 0;
  std::int32_t mhw = 0;
  std::int32_t mpstag = 0;
  std::int32_t mqc = 0;
  std::int32_t mqr = 0;
  std::int32_t mtb = 0;
  double mwo2 = 0;
  double mwstr = 0;
  std::int32_t nalpha = 0;
  std::int32_t nalphc = 0;
  std::int32_t nalphs = 0;
  std::int32_t ncketa = 0;
  std::int32_t nckxi = 0;
  std::int32_t ncp = 0;
  std::int32_t nelam = 0;
  std::int32_t neta = 0;
  std::int32_t nhc = 0;
  std::int32_t nhcomb = 0;
  std::int32_t nhe = 0;
  std::int32_t nhw = 0;
  std::int32_t npelam = 0;
  std::int32_t nphc = 0;
  std::int32_t nphcomb = 0;
  std::int32_t npstag = 0;
  std::int32_t nqc = 0;
  std::int32_t nqr = 0;
  std::int32_t ntb = 0;
  ivec<7> ntp;
  std::int32_t nxi = 0;
  rvec<4> pelam;
  rvec<4> phc;
  rvec<4> phcomb;
  rvec<15> pltime;
  // Input only while iadjust is 0; otherwise adjust overwrites it, and qrat, for stations 1 to l.
  rvec<20> prat;
  double prfreq = 0;
  double psexp = 0;
  rvec<10> pstagtb;
  double ptmax = 0;
  double ptmin = 0;
  rvec<10> qctab;
  rvec<20> qrat;
  rvec<20> qrrat;
  rvec<10> qrtab;
  rvec<20> r;
  double riexp = 0;
  double rnsi = 0;
  double ro = 0;
  double rodp = 0;
  double rop = 0;
  rvec<20> rs;
  double rssmax = 0;
  std::int32_t s = 0;
  double stebol = 0;
  nodes t;
  rvec<10> talpha;
  double tauo = 0;
  rvec<10> tbtab;
  double tdprime = 0;
  rvec<20> theta;
  double tprime = 0;
  rvec<10> ttabcp;
  rvec<7> ttabhc;
  rvec<10> ttabhe;
  rvec<15> ttabhw;
  rvec<10> ttabqc;
  rvec<10> ttabqr;
  rvec<10> ttabtb;
  rvec<10> ttalc;
  rvec<10> ttals;
  rvec<10> ttcketa;
  rvec<10> ttckxi;
  rvec<7> ttelam;
  rvec<7> tthcomb;
  rvec<10> ttpstag;
  rvec<5> xitab;
  double xo = 0;
  double xorder = 0;
  // Moved by adjust as the surface recedes: thickness falling from 0.5 to 0.4 at a sine of 0.5
  // adds 0.05.
  rvec<20> zs;
  double zsmax = 0;
};

// Sets every member to its default value (once per run, before the first case).
void initializeinputquantities(inputscommon& in);

}  // namespace tarvex
