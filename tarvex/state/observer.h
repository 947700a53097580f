// What a run tells those who watch it. Observers are attached to the run before
// it starts and get its events in the order they were attached; they read the
// run through the accessors of results.h. Only case_read may change the run
// (its input quantities); every handler runs while a case computes and must not
// allocate. An observer may end the run as any routine does (fio::RunEnd).
#pragma once

#include <array>
#include <cstdlib>

#include "format/namelist.h"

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
  virtual bool case_read(Run&, const fio::Group&) { return true; }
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

// The observers of a run: a list of fixed size, so that publishing an event
// never allocates. Every event goes to each observer in turn.
class Observers {
 public:
  static constexpr int capacity = 8;

  // A program attaches a handful; more is a mistake of the caller.
  void add(Observer& o) {
    if (n_ == capacity) std::abort();
    list_[static_cast<std::size_t>(n_++)] = &o;
  }
  // Every observer of others, after the ones attached so far.
  void add(const Observers& others) {
    for (int i = 0; i < others.n_; ++i) add(*others.list_[static_cast<std::size_t>(i)]);
  }
  int size() const { return n_; }

  void run_started(const Run& r) const { each([&](Observer& o) { o.run_started(r); }); }
  // Every observer sees the case; it goes on when none of them skips it.
  bool case_read(Run& r, const fio::Group& g) const {
    bool go = true;
    each([&](Observer& o) { go = o.case_read(r, g) && go; });
    return go;
  }
  void case_started(const Run& r) const { each([&](Observer& o) { o.case_started(r); }); }
  void step_ended(const Run& r) const { each([&](Observer& o) { o.step_ended(r); }); }
  void printed(const Run& r) const { each([&](Observer& o) { o.printed(r); }); }
  void case_ended(const Run& r) const { each([&](Observer& o) { o.case_ended(r); }); }
  void run_ended(const Run& r, int status) const { each([&](Observer& o) { o.run_ended(r, status); }); }

 private:
  std::array<Observer*, capacity> list_{};
  int n_ = 0;

  template <class F>
  void each(F f) const {
    for (int i = 0; i < n_; ++i) f(*list_[static_cast<std::size_t>(i)]);
  }
};

}  // namespace tarvex
