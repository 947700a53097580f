// What a velmor run tells those who watch it. Observers are attached to the run
// before it starts and get its events in the order they were attached; they
// read the run through the accessors of results.h and must not allocate while
// a station is solved. An observer may end the run as any routine does
// (format::RunEnd).
#pragma once

#include "format/run.h"

namespace velmor {

struct Run;

class Observer {
 public:
  // The report of a deck has been opened (the first deck's, and again for every
  // deck that a NEXT -1 card chains to), before its title card is read.
  virtual void deck_opened(const Run&) {}
  // The cards of a station have been read and echoed; its solution follows.
  virtual void station_started(const Run&) {}
  // A station has been solved (or found to have no solution) and reported.
  virtual void station_ended(const Run&) {}
  // The hub and shroud tables of a case have been printed.
  virtual void case_ended(const Run&) {}
  // The run has ended with this status; its state is still there, its units
  // are closed.
  virtual void run_ended(const Run&, int /*status*/) {}

 protected:
  ~Observer() = default;
};

using Observers = format::ObserverList<Observer>;

}  // namespace velmor
