#include "velmor/driver.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "format/read.h"
#include "format/text.h"
#include "format/write.h"
#include "velmor/dovutil.h"
#include "velmor/report.h"
#include "velmor/station.h"

namespace velmor {
namespace {

constexpr fio::Format namefmt{"(A)"};
constexpr fio::Format titlecard{"(20A4)"};
constexpr fio::Format integercard{"(16I5)"};
constexpr fio::Format realcards{"(8F10.0)"};

constexpr fio::Format integerecho{"(6X,3HNHT,3X,4HLSFR,1X,6HIPRINT,3X,4HNEXT/2X,16I7)"};
constexpr fio::Format gasecho{"(5X,3HGAM,13X,2HAR,12X,5HZMSFL/1X,8G16.7)"};
constexpr fio::Format geometryecho{
    "(5X,4HRHUB,12X,4HRTIP,12X,4HZHUB,12X,4HZTIP,11X,5HCURVH,   11X,5HCURVT,12X,3HALH,13X,"
    "3HALT/1X,8G16.7)"};
constexpr fio::Format strfnecho{"(10X,11HSTRFN ARRAY/(1X,8G16.7))"};
constexpr fio::Format qdistecho{"(10X,11HQDIST ARRAY/(1X,8G16.7))"};
constexpr fio::Format zlamdaecho{"(10X,12HZLAMDA ARRAY/(1HX,8G16.7))"};
constexpr fio::Format tipecho{"(10X,9HTIP ARRAY/(1X,8G16.7))"};
constexpr fio::Format rhoipecho{"(10X,11HRHOIP ARRAY/(1X,8G16.7))"};

// Entries 1 to NHT of one table: read from its cards, then echoed.
void table(Run& run, float (&values)[maxtable], const fio::Format& echo) {
  const int n = std::clamp(run.st.NHT, 0, maxtable);
  fio::read(run.units, run.up.in, realcards, {fio::Ref::array(values, n)});
  fio::write(run.units, run.up.out, echo, {fio::Arg::array(values, n)});
}

// A table of more than maxtable entries cannot be stored: the run ends.
[[noreturn]] void tabletoolarge(Run& run) {
  fio::write_list(run.units, run.up.out, {"NHT =", run.st.NHT, "exceeds the table size 50"});
  run.units.fail_input(run.up.in, fio::cat("station ", run.cs.NSTA, ": NHT = ", run.st.NHT, " exceeds the table size 50"));
}

// The deck just opened must not be one that this run has read before: the
// chain of NEXT -1 cards would then never end.
void refusecycle(Run& run) {
  const std::string_view name = run.units.name(run.up.in);
  // The throwing form: the one with an error code cannot give up its memory
  // when there is none (it is noexcept).
  std::string key(name);
  try {
    key = std::filesystem::canonical(std::filesystem::path(name)).string();
  } catch (const std::filesystem::filesystem_error&) {  // compared by its name, then
  }
  if (std::find(run.decks.begin(), run.decks.end(), key) != run.decks.end()) {
    run.units.fail_input(run.up.in, "the decks chain back to this one, which the run has read already");
  }
  run.decks.push_back(key);
}

void newcase(Run& run) {
  ++run.ncase;
  casestate& cs = run.cs;
  cs.NSTA = 0;
  cs.hub[0].v[0] = 0.0f;
  cs.shroud[0].v[0] = 0.0f;
  cs.havelast = false;
}

// The deck just opened: the report file and the run title.
void opendeck(Run& run) {
  refusecycle(run);
  openoutputfile(run.units, run.up.out, "velmor.out");
  run.observers.publish(&Observer::deck_opened, run);
  fio::read(run.units, run.up.in, titlecard, {fio::Ref::raw(run.cs.RUNTITLE, 20)});
}

// Stations of the decks until a NEXT 0 card ends the run.
[[noreturn]] void stations(Run& run) {
  for (;;) {
    ++run.cs.NSTA;
    pagestart(run, run.cs.RUNTITLE);
    readstation(run);
    run.observers.publish(&Observer::station_started, run);
    solvestation(run);
    run.observers.publish(&Observer::station_ended, run);
    const std::int32_t next = run.st.NEXT;
    if (next == 1 && run.cs.NSTA < maxstations) continue;
    casetables(run, next == 1);
    run.observers.publish(&Observer::case_ended, run);
    if (next == 0) run.units.stop();
    if (next == -1) {
      startdeck(run);
    } else {
      newcase(run);
    }
  }
}

}  // namespace

void startdeck(Run& run) {
  newcase(run);
  fio::write_list(run.units, 6, {"Enter the name of the input file:"});
  char name[80];
  fio::read(run.units, 5, namefmt, {fio::Ref::text(name, 80)});
  openinputfile(run.units, run.up.in, std::string_view(name, 80));
  opendeck(run);
}

void startdeck(Run& run, std::string_view deck) {
  newcase(run);
  if (!run.units.open_named(run.up.in, deck))
    run.units.fail(fio::cat("cannot open the deck ", deck, ": ", std::strerror(run.units.open_error())));
  opendeck(run);
}

void readstation(Run& run) {
  station& st = run.st;
  const int in = run.up.in;
  const int out = run.up.out;
  fio::read(run.units, in, titlecard, {fio::Ref::raw(st.STATITLE, 20)});
  writetitle(run, st.STATITLE);
  fio::read(run.units, in, integercard, {st.NHT, st.LSFR, st.IPRINT, st.NEXT});
  fio::write(run.units, out, integerecho, {st.NHT, st.LSFR, st.IPRINT, st.NEXT});
  if (st.NHT > maxtable) tabletoolarge(run);
  fio::read(run.units, in, realcards, {st.GAM, st.AR, st.ZMSFL});
  fio::write(run.units, out, gasecho, {st.GAM, st.AR, st.ZMSFL});
  fio::read(run.units, in, realcards,
            {st.RHUB, st.RTIP, st.ZHUB, st.ZTIP, st.CURVH, st.CURVT, st.ALH, st.ALT});
  fio::write(run.units, out, geometryecho,
             {st.RHUB, st.RTIP, st.ZHUB, st.ZTIP, st.CURVH, st.CURVT, st.ALH, st.ALT});
  if (st.LSFR == 0) {
    table(run, st.STRFN, strfnecho);
  } else {
    table(run, st.QDIST, qdistecho);
  }
  table(run, st.ZLAMDA, zlamdaecho);
  table(run, st.TIP, tipecho);
  table(run, st.RHOIP, rhoipecho);
}

void driver(Run& run) {
  startdeck(run);
  stations(run);
}

void driver(Run& run, std::string_view deck) {
  startdeck(run, deck);
  stations(run);
}

int run_program(fio::Units& units, const Observers& observers, std::optional<std::string_view> deck) {
  return fio::run_program<Run>(units, observers, [&](Run& run) {
    if (deck)
      driver(run, *deck);
    else
      driver(run);
  });
}

}  // namespace velmor
