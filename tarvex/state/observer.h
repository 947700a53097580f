// What a run tells those who watch it. Observers are attached to the run before
// it starts and get its events in the order they were attached; they read the
// run through the accessors of results.h. Only case_read may change the run
// (its input quantities); every handler runs while a case computes and must not
// allocate. An observer may end the run as any routine does (format::RunEnd).
#pragma once

#include "format/namelist.h"
#include "format/run.h"

namespace tarvex {

struct Run;

class Observer {
 public:
  // The run files are open; no case has been read yet.
  virtual void run_started(const Run&) {}
  // A case's group has been read (its number is case_number(run); group.given
  // tells which members the group assigned), before the echo. The observer may
  // change the input quantities; false skips the case: nothing is echoed or
  // computed, and the next case is read.
  virtual bool case_read(Run&, const format::Group&) { return true; }
  // The starting state of the case is complete.
  virtual void case_started(const Run&) {}
  // A time step has ended: its time is step_time(run), its field is the
  // temperatures of results.h.
  virtual void step_ended(const Run&) {}
  // The printed results have been written (at a print time, at a halt, at the
  // end of a case).
  virtual void printed(const Run&) {}
  // The case has ended as its input asked: the final print and the plot frames
  // are written.
  virtual void case_ended(const Run&) {}
  // The run has ended with this status (normally, by a halt or by a failure);
  // its state is still there, its units are closed.
  virtual void run_ended(const Run&, int /*status*/) {}

 protected:
  ~Observer() = default;
};

using Observers = format::ObserverList<Observer>;

}  // namespace tarvex
