// What every run of either program shares: the observers attached to it and the
// one boundary at which it ends.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "format/units.h"

namespace format {

// The observers of a run, in the order they were attached: any number, each
// added before the run starts, so that publishing an event never allocates.
// Every event goes to each observer in turn.
template <class Observer>
class ObserverList {
 public:
  void add(Observer& o) { list_.push_back(&o); }
  // Every observer of others, after the ones attached so far.
  void add(const ObserverList& others) { list_.insert(list_.end(), others.list_.begin(), others.list_.end()); }
  int size() const { return static_cast<int>(list_.size()); }

  template <class... Params, class... Args>
  void publish(void (Observer::*event)(Params...), Args&&... args) const {
    for (Observer* o : list_) (o->*event)(args...);
  }
  // An event that every observer answers: true when none said false (each is
  // asked, whatever the others said).
  template <class... Params, class... Args>
  bool ask(bool (Observer::*event)(Params...), Args&&... args) const {
    bool yes = true;
    for (Observer* o : list_) yes = (o->*event)(args...) && yes;
    return yes;
  }

 private:
  std::vector<Observer*> list_;
};

// How a run ended, as data: made where the run stops (its units, the
// program's verdict) and carried to the front end, which tells it (a status
// and one line, an exception). The exit status of a run named on the command
// line is status.
struct Ending {
  enum class Kind {
    ended,        // 0: as its input asked
    halted,       // 1: a case halted
    suspect,      // 1: the run ended, but a result is not to be trusted
    stopped,      // 2: the run ended on a message of its report, with its results up to there
    failed,       // 2: the run failed or was refused: no results
    interrupted,  // 128 + the signal
  };
  // What failed, for a run that failed: the front ends tell each cause in a
  // way of its own (an exception type) without taking the message apart.
  enum class Cause : std::uint8_t {
    none,
    input_missing,   // the input (the file named to the run) cannot be opened; error: why
    input_invalid,   // a record of an input cannot be read as the program reads it
    input_rejected,  // the program refused the input with a message of its own (its checks)
    input_refused,   // the input is one of the run's own files
    directory,       // the run's directory cannot be made or locked; error: why, when known
    in_use,          // the run's directory is in use by another run
    files,           // a file of the run cannot be created or written; error: why
    memory,          // the run could not get memory
    other,           // anything else (another exception)
  };
  Kind kind = Kind::ended;
  int status = 0;
  // The input as the run names it ("blunt.in", "<input text>").
  std::string input;
  // One line, without the program and the input; empty when status is 0.
  std::string message;
  Cause cause = Cause::none;
  int error = 0;  // the system's error number that the cause has (errno), or 0
};
std::string_view kind_name(Ending::Kind kind);  // "ended", "halted", ...

// What the units say of a run that has ended with status: interrupted,
// failed (a stop from inside, with its line) or ended with that status.
Ending ending_of(const Units& units, int status);

// The one boundary of a run: body() runs until it returns or ends the run
// (RunEnd), then every unit is closed. Returns the status the run ended with,
// 2 when buffered output could not be written, memory ran out or another
// exception ended it (each told by the units, StopKind).
template <class Body>
int run_to_end(Units& units, Body&& body) {
  int status = 0;
  try {
    body();
  } catch (const RunEnd& end) {
    status = end.status;
  } catch (const std::bad_alloc&) {
    units.ran_out_of_memory();
    status = 2;
  } catch (const std::exception& e) {
    units.ended_by_exception(e.what());
    status = 2;
  }
  return units.close_all(status);
}

// A whole run of a program: its state made fresh (on the heap: a run's arrays
// are large) with the observers attached, body(state) to the end of the run,
// every unit closed, then run_ended(state, status) to every observer. Returns
// the status.
template <class State, class Observer, class Body>
int run_program(Units& units, const ObserverList<Observer>& observers, Body body) {
  auto state = std::make_unique<State>(units);
  state->observers = observers;
  const int status = run_to_end(units, [&] { body(*state); });
  state->observers.publish(&Observer::run_ended, std::as_const(*state), status);
  return status;
}

}  // namespace format
