/*
 * Ties each input quantity's name to the storage that the rest of the program reads, so that
 * reading the namelist group writes straight into inputscommon and holdcommon. The overloads of m
 * turn a field into a descriptor of name, rank, extents and address. table lists these with their
 * units, and the constructor splits the rows into two parallel arrays sharing one index. Because
 * only addresses are kept, both structures must outlive the D2430 and stay where they are.
 * initial_values fills the same storage and has to run before the first group is read.
 */
#include "tarvex/run/d2430.h"

#include <cstdint>

namespace tarvex {

namespace {

// Rank 0 marks a scalar, with both extents 1. The non-const reference makes the stored address
// that of the caller's own field, since no temporary can bind to it.
format::Member m(const char* name, double& v) { return {name, 0, {1, 1}, &v}; }
// A field of another type, a bool for instance, fails to compile here instead of being converted
// into a copy whose address would dangle.
format::Member m(const char* name, std::int32_t& v) { return {name, 0, {1, 1}, &v}; }
// N is deduced from the field, so the extent follows its declaration: ttckxi, an rvec<10>, gives
// rank 1 and extents {10, 1}.
template <int N>
format::Member m(const char* name, rvec<N>& v) {
  return {name, 1, {N, 1}, v.data()};
}
template <int N>
format::Member m(const char* name, ivec<N>& v) {
  return {name, 1, {N, 1}, v.data()};
}
// The extents are the full declared ones, not the case's s and l, which are themselves members of
// the group and may be unknown until it is read.
format::Member m(const char* name, nodes& v) { return {name, 2, {nodes::rows(), nodes::columns()}, v.data()}; }

// Every member with its unit ("" for a number without one), in group order.

std::array<D2430::Entry, D2430::size> table(inputscommon& in, holdcommon& hold) {
  // Rows are in alphabetical order of name, and their number must agree with size: one too many
  // does not compile, but one too few can leave an empty entry at the end. A unit describes the
  // value as the input gives it; caseinit later overwrites theta with radians, 90 becoming about
  // 1.5708.
  return {{
      {m("aexp", in.aexp), "kg/(m²·s), per Pa with xorder = 1, per Pa^½ with xorder = 0.5"},
      {m("alctab", in.alctab), ""},
      {m("alphat", in.alphat), ""},
      {m("alstab", in.alstab), ""},
      {m("asexp", in.asexp), "kg/(m²·s) per Pa^psexp per m^riexp"},
      {m("beta", in.beta), ""},
      {m("bexp", in.bexp), "K"},
      {m("bsexp", in.bsexp), "K"},
      {m("ce", in.ce), ""},
      {m("cketatb", in.cketatb), "W/(m·K)"},
      {m("ckxitab", in.ckxitab), "W/(m·K)"},
      {m("cordsy", in.cordsy), ""},
      {m("cpdp", in.cpdp), "J/(kg·K)"},
      {m("cpp", in.cpp), "J/(kg·K)"},
      {m("cptab", in.cptab), "J/(kg·K)"},
      {m("deltao", in.deltao), "m"},
      {m("deltau", in.deltau), "s"},
      {m("deltmin", in.deltmin), "m"},
      {m("dtmax", in.dtmax), "s"},
      {m("elamtb", in.elamtb), ""},
      {m("endtau", in.endtau), "s"},
      {m("epsone", in.epsone), ""},
      {m("epsonep", in.epsonep), ""},
      {m("epsonpp", in.epsonpp), ""},
      {m("errort", in.errort), ""},
      {m("etatab", in.etatab), "m"},
      {m("gambar", in.gambar), ""},
      {m("gaminf", in.gaminf), ""},
      {m("hcombtb", in.hcombtb), "J/kg"},
      {m("hctab", in.hctab), "J/kg"},
      {m("hetab", in.hetab), "J/kg"},
      {m("hwtab", in.hwtab), "J/kg"},
      {m("iadjust", in.iadjust), ""},
      {m("iplot", in.iplot), ""},
      {m("l", in.l), ""},
      {m("machno", in.machno), ""},
      {m("malpha", in.malpha), ""},
      {m("malphc", in.malphc), ""},
      {m("malphs", in.malphs), ""},
      {m("maxitt", in.maxitt), ""},
      {m("mcp", in.mcp), ""},
      {m("mdmax", in.mdmax), ""},
      {m("mdoto", in.mdoto), "kg/(m²·s)"},
      {m("mhe", in.mhe), ""},
      {m("mhw", in.mhw), ""},
      {m("mpstag", in.mpstag), ""},
      {m("mqc", in.mqc), ""},
      {m("mqr", in.mqr), ""},
      {m("mtb", in.mtb), ""},
      {m("mwo2", in.mwo2), "kg/mol (any unit, as mwstr)"},
      {m("mwstr", in.mwstr), "kg/mol (any unit, as mwo2)"},
      {m("nalpha", in.nalpha), ""},
      {m("nalphc", in.nalphc), ""},
      {m("nalphs", in.nalphs), ""},
      {m("ncketa", in.ncketa), ""},
      {m("nckxi", in.nckxi), ""},
      {m("ncp", in.ncp), ""},
      {m("nelam", in.nelam), ""},
      {m("neta", in.neta), ""},
      {m("nhc", in.nhc), ""},
      {m("nhcomb", in.nhcomb), ""},
      {m("nhe", in.nhe), ""},
      {m("nhw", in.nhw), ""},
      {m("npelam", in.npelam), ""},
      {m("nphc", in.nphc), ""},
      {m("nphcomb", in.nphcomb), ""},
      {m("npstag", in.npstag), ""},
      {m("nqc", in.nqc), ""},
      {m("nqr", in.nqr), ""},
      {m("ntb", in.ntb), ""},
      {m("ntp", in.ntp), ""},
      {m("nxi", in.nxi), ""},
      {m("pelam", in.pelam), "Pa"},
      {m("phc", in.phc), "Pa"},
      {m("phcomb", in.phcomb), "Pa"},
      {m("pltime", in.pltime), "s"},
      {m("prat", in.prat), ""},
      {m("prfreq", in.prfreq), "s"},
      {m("psexp", in.psexp), ""},
      {m("pstagtb", in.pstagtb), "Pa"},
      {m("ptmax", in.ptmax), ""},
      {m("ptmin", in.ptmin), ""},
      {m("qctab", in.qctab), "W/m²"},
      {m("qrat", in.qrat), ""},
      {m("qrrat", in.qrrat), ""},
      {m("qrtab", in.qrtab), "W/m²"},
      {m("r", in.r), "m"},
      {m("riexp", in.riexp), ""},
      {m("rnsi", in.rnsi), "m"},
      {m("ro", in.ro), "kg/m³"},
      {m("rodp", in.rodp), "kg/m³"},
      {m("rop", in.rop), "kg/m³"},
      {m("rs", in.rs), "m"},
      {m("rssmax", in.rssmax), ""},
      {m("s", in.s), ""},
      {m("stebol", in.stebol), "W/(m²·K⁴)"},
      {m("t", in.t), "K"},
      {m("talpha", in.talpha), "K"},
      {m("tauo", in.tauo), "s"},
      {m("tbtab", in.tbtab), "K"},
      {m("tdprime", in.tdprime), "m"},
      {m("theta", in.theta), "degrees"},
      {m("tmin", hold.tmin), "K"},
      {m("tprime", in.tprime), "m"},
      {m("ttabcp", in.ttabcp), "K"},
      {m("ttabhc", in.ttabhc), "K"},
      {m("ttabhe", in.ttabhe), "s"},
      {m("ttabhw", in.ttabhw), "K"},
      {m("ttabqc", in.ttabqc), "s"},
      {m("ttabqr", in.ttabqr), "s"},
      {m("ttabtb", in.ttabtb), "s"},
      {m("ttalc", in.ttalc), "s"},
      {m("ttals", in.ttals), "s"},
      {m("ttcketa", in.ttcketa), "K"},
      {m("ttckxi", in.ttckxi), "K"},
      {m("ttelam", in.ttelam), "K"},
      {m("tthcomb", in.tthcomb), "K"},
      {m("ttpstag", in.ttpstag), "s"},
      {m("xitab", in.xitab), "m"},
      {m("xo", in.xo), "m"},
      {m("xorder", in.xorder), ""},
      {m("zs", in.zs), "m"},
      {m("zsmax", in.zsmax), ""},
  }};
}

}  // namespace

// The table is built once as a temporary that lives until the private constructor has finished.
// The indices 0 to 122 expand there so that members[i] and units[i] both come from row i.
D2430::D2430(inputscommon& in, holdcommon& hold) : D2430(table(in, hold), std::make_index_sequence<size>{}) {}

// The driver calls this once, ahead of its loop over the cases, so a member that a later case
// omits starts from what the previous case left in it.
void initial_values(inputscommon& in, holdcommon& hold) {
  // tmin lives in holdcommon, which the call below is not given.
  hold.tmin = 0;
  initializeinputquantities(in);
  // Set after the call, so that 2.0 stands whatever the call does to dtmax.
  in.dtmax = 2.0;
}

}  // namespace tarvex
