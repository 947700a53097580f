/*
 * Carries a run from its first deck to its end. A startdeck routine connects the input unit, and
 * opendeck adds the report and the run title; stations then loops, reading, solving and reporting
 * one station at a time. The NEXT value of the station decides what follows: another station,
 * another case, another deck or the end. The state is in the Run: st holds the station at hand, cs
 * the case so far, decks the input files already opened.
 */
#include "velmor/driver.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>

#include "format/read.h"
#include "format/text.h"
#include "format/write.h"
#include "velmor/cards.h"
#include "velmor/dovutil.h"
#include "velmor/report.h"
#include "velmor/station.h"

namespace velmor {
namespace {

constexpr format::Format namefmt{filename_card.format};
constexpr format::Format runtitlecard{runtitle_card.format};
constexpr format::Format titlecard{title_card.format};
constexpr format::Format integercard{integer_card.format};
constexpr format::Format gascard{gas_card.format};
constexpr format::Format geometrycard{geometry_card.format};
constexpr format::Format realcards{table_cards.format};

// In an nH item the count must equal the number of characters taken after the H, blanks included.
constexpr format::Format integerecho{"(6X,3HNHT,3X,4HLSFR,1X,6HIPRINT,3X,4HNEXT/2X,16I7)"};
constexpr format::Format gasecho{"(5X,3HGAM,13X,2HAR,12X,5HZMSFL/1X,8G16.7)"};
constexpr format::Format geometryecho{
    "(5X,4HRHUB,12X,4HRTIP,12X,4HZHUB,12X,4HZTIP,11X,5HCURVH,   11X,5HCURVT,12X,3HALH,13X,"
    "3HALT/1X,8G16.7)"};
// With more than eight values the format goes back to the inner group only, so ten values give the
// heading once, a line of 8 and a line of 2.
constexpr format::Format strfnecho{"(10X,11HSTRFN ARRAY/(1X,8G16.7))"};
constexpr format::Format qdistecho{"(10X,11HQDIST ARRAY/(1X,8G16.7))"};
constexpr format::Format zlamdaecho{"(10X,12HZLAMDA ARRAY/(1HX,8G16.7))"};
constexpr format::Format tipecho{"(10X,9HTIP ARRAY/(1X,8G16.7))"};
constexpr format::Format rhoipecho{"(10X,11HRHOIP ARRAY/(1X,8G16.7))"};

// The fields of one card: read, then echoed.
template <class T, std::size_t N, std::size_t... I>
void card(Run& run, const format::Format& format, const format::Format& echo, const CardField<T> (&fields)[N],
          std::index_sequence<I...>) {
  station& st = run.st;
  format::read(run.units, run.up.in, format, {format::Ref(st.*(fields[I].field))...});
  format::write(run.units, run.up.out, echo, {st.*(fields[I].field)...});
}
template <class T, std::size_t N>
void card(Run& run, const format::Format& format, const format::Format& echo, const CardField<T> (&fields)[N]) {
  card(run, format, echo, fields, std::make_index_sequence<N>{});
}

// Entries 1 to NHT of one table: read from its cards, then echoed.
void table(Run& run, float (&values)[maxtable], const format::Format& echo) {
  // A negative NHT becomes 0, so no entries are transferred; the upper bound keeps the transfer
  // inside the array.
  const int n = std::clamp(run.st.NHT, 0, maxtable);
  format::read(run.units, run.up.in, realcards, {format::Ref::array(values, n)});
  format::write(run.units, run.up.out, echo, {format::Arg::array(values, n)});
}

// A table of more than maxtable entries cannot be stored: the run ends.
[[noreturn]] void tabletoolarge(Run& run) {
  format::write_list(run.units, run.up.out, {"NHT =", run.st.NHT, "exceeds the table size 50"});
  run.units.fail_input(run.up.in,
                       format::cat("station ", run.cs.NSTA, ": NHT = ", run.st.NHT, " exceeds the table size 50"));
}

// The deck just opened must not be one that this run has read before: the
// chain of NEXT -1 cards would then never end.
void refusecycle(Run& run) {
  const std::string_view name = run.units.in(run.up.in).path();
  // The throwing form: the one with an error code cannot give up its memory
  // when there is none (it is noexcept).
  std::string key(name);
  // Two spellings of one file share a canonical path and so count as the same deck.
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
  // stations increments before use, so the first station of a case is number 1.
  cs.NSTA = 0;
  cs.hub[0].v[0] = 0.0f;
  cs.shroud[0].v[0] = 0.0f;
  cs.havelast = false;
}

// The deck just opened: the report file and the run title.
void opendeck(Run& run) {
  refusecycle(run);
  // For a chained deck the unit already holds velmor.out, so its report follows that of the deck
  // before.
  openoutputfile(run.units, run.up.out, "velmor.out");
  run.observers.publish(&Observer::deck_opened, run);
  format::read(run.units, run.up.in, runtitlecard, {format::Ref::raw(run.cs.RUNTITLE, 20)});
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
    // A full case ends even when NEXT is 1: its tables are printed and newcase restarts the
    // numbering, with the same deck and run title.
    if (next == 1 && run.cs.NSTA < maxstations) continue;
    casetables(run, next == 1);
    run.observers.publish(&Observer::case_ended, run);
    if (next == 0) run.units.stop();
    // The next deck is asked for at the console even if the caller named the first one. A value
    // other than 1, 0 and -1 starts a new case in the same deck.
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
  format::write_list(run.units, 6, {"Enter the name of the input file:"});
  char name[80];
  format::read(run.units, 5, namefmt, {format::Ref::text(name, 80)});
  std::size_t length = 80;
  while (length > 0 && name[length - 1] == ' ') --length;
  // Must come before the open: openinputfile ends the run when it fails, and the name is then
  // still in run.opening. After a successful open the length goes back to 0.
  std::copy_n(name, length, run.opening);
  run.opening_length = length;
  openinputfile(run.units, run.up.in, std::string_view(name, 80));
  run.opening_length = 0;
  opendeck(run);
}

void startdeck(Run& run, std::string_view deck) {
  newcase(run);
  if (!run.units.open_named(run.up.in, deck))
    run.units.fail_open(format::cat("cannot open the deck ", deck, ": ", std::strerror(run.units.open_error())),
                        run.units.open_error());
  opendeck(run);
}

void readstation(Run& run) {
  station& st = run.st;
  format::read(run.units, run.up.in, titlecard, {format::Ref::raw(st.STATITLE, 20)});
  writetitle(run, st.STATITLE);
  card(run, integercard, integerecho, integer_fields);
  // Checked after the echo, so the report shows the NHT that was refused, and before any table is
  // read.
  if (st.NHT > maxtable) tabletoolarge(run);
  card(run, gascard, gasecho, gas_fields);
  card(run, geometrycard, geometryecho, geometry_fields);
  const bool strfn = st.LSFR == 0;
  // The cards hold only one of the two abscissa tables: LSFR 0 takes the STRFN echo and field 0,
  // any other value QDIST and field 1.
  table(run, st.*abscissa_fields[strfn ? 0 : 1].field, strfn ? strfnecho : qdistecho);
  const format::Format* echoes[] = {&zlamdaecho, &tipecho, &rhoipecho};
  // Compares the counts only; the order of echoes has to follow table_fields by hand.
  static_assert(std::size(echoes) == std::size(table_fields));
  for (std::size_t k = 0; k < std::size(table_fields); ++k) table(run, st.*table_fields[k].field, *echoes[k]);
}

void driver(Run& run) {
  startdeck(run);
  stations(run);
}

void driver(Run& run, std::string_view deck) {
  startdeck(run, deck);
  stations(run);
}

int run_program(format::Units& units, const Observers& observers, std::optional<std::string_view> deck) {
  return format::run_program<Run>(units, observers, [&](Run& run) {
    if (deck)
      driver(run, *deck);
    else
      driver(run);
  });
}

}  // namespace velmor
