#include "tarvex/output/history.h"

#include <string_view>

#include "format/csv.h"

namespace tarvex {

namespace {

constexpr std::string_view historyfile = "tarvex-history.csv";
constexpr std::string_view historynames = "case,tau,n,x,delta,runrecession,tsurf,tback,mdot";

// The record as a line of the file.
struct Write {
  const Run& run;
  void operator()(const HistoryRecord& h) const {
    fio::CsvRecord r(run.units, ucsvhistory);
    r.num(h.ncase).num(h.tau).num(h.n).num(h.x).num(h.delta).num(h.runrecession);
    r.num(h.tsurf).num(h.tback).num(h.mdot);
    r.end();
  }
};

}  // namespace

void HistoryFile::run_started(const Run& run) { fio::create_csv(run.units, ucsvhistory, historyfile, historynames); }

void HistoryFile::case_started(const Run& run) { history_.case_started(run, Write{run}); }

void HistoryFile::step_ended(const Run& run) { history_.step_ended(run, Write{run}); }

}  // namespace tarvex
