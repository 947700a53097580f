// What a velmor run tells those who watch it. Observers are attached to the run
// before it starts and get its events in the order they were attached; they
// read the run through the accessors of results.h and must not allocate while
// a station is solved. An observer may end the run as any routine does
// (fio::RunEnd).
#pragma once

#include <array>
#include <cstdlib>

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

  void deck_opened(const Run& r) const { each([&](Observer& o) { o.deck_opened(r); }); }
  void station_started(const Run& r) const { each([&](Observer& o) { o.station_started(r); }); }
  void station_ended(const Run& r) const { each([&](Observer& o) { o.station_ended(r); }); }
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

}  // namespace velmor
