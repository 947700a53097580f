// The one run layer of every front end (the command lines, the Python
// modules): a run's directory made and locked, its units set up (its files as
// one transaction, transaction.h; its console collected or the real one; its
// diagnostics; the name its input is shown by; its interrupt), the program
// run by the front end's body, and how the run ended as data (format::Ending),
// from where it stopped to the caller.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "format/run.h"
#include "format/units.h"
#include "frontend/runfiles.h"
#include "frontend/transaction.h"

namespace frontend {

// What a front end asks for.
struct Request {
  const Program* program = nullptr;
  // The path the program opens; empty: the program asks for it at the
  // console (the prompted run: its console, statuses and diagnostics stay the
  // program's own).
  std::string input;
  std::string shown;  // how every text of the run names its input (empty: as input)
  std::string dir;    // where its files go ("": the working directory), made with its parents
  std::string
      input_dir;  // where a relative name read by the run (a chained deck) is looked for ("": the working directory)
  bool files = true;                       // false: the run makes no file at all (it is run for its results)
  bool collect = false;                    // its console output is kept in the outcome, its console input is empty
  const std::atomic<int>* stop = nullptr;  // a signal set in it interrupts the run (nullptr: none)
  // Called with the run's directory once it is made: why the run may not
  // write there (another run of the batch has it), or "".
  std::function<std::string(const std::string& dir)> claim;
};

// What a run leaves for its front end.
struct Outcome {
  format::Ending ending;    // how it ended; for a prompted run its status is the program's own
  std::string console;      // the console output, when collected
  std::string diagnostics;  // the run's other lines ("<program>: <input>: ..."), each with its line feed
};

// What the body of a run gets: units are set up through it.
class Session {
 public:
  Session(const Request& request, RunFiles* files, Outcome& outcome);
  const Request& request() const { return request_; }
  const std::string& shown() const { return shown_; }

  // Units for a run of the request: its files in its directory (or none),
  // its console, its diagnostics, the input's name, its interrupt.
  void set_up(format::Units& units);
  // Units for a run that makes no file (a search run of a sizing), the rest
  // as set_up.
  void set_up_discarding(format::Units& units);
  // After a run on units set up here: their collected console text is kept.
  void keep_console(const format::Units& units);
  // A line of the run's own ("<program>: <input>: ..."), among its diagnostics.
  void diagnostic(std::string_view line);
  // The console text kept so far.
  const std::string& console() const { return outcome_.console; }

 private:
  const Request& request_;
  RunFiles* files_;
  Outcome& outcome_;
  std::string shown_;
  void set_up_common(format::Units& units);
};

// Runs body in a session for the request, between the directory and the
// lock made and the files put in place (or kept as .partial): body runs the
// program on units set up through the session and returns how it ended. A
// directory that cannot be made or is in use, memory that runs out and any
// other exception are endings too (failed, status 2).
Outcome run(const Request& request, const std::function<format::Ending(Session&)>& body);

}  // namespace frontend
