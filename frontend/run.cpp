/*
 * Runs one request from preparing its directory to reporting how it ended. When files are wanted,
 * run() makes the directory, asks the claim, takes the lock and only then creates the RunFiles, so
 * a refusal at any step comes before the body has started. The body sets its units up through the
 * Session, which holds references to the request and the outcome, so both must outlive it.
 * Failures come back as endings with status 2. A prompted run also prints them to stderr, while a
 * named run leaves them to its caller.
 */
#include "frontend/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>

#include "format/text.h"
#include "platform/fs.h"

namespace frontend {

namespace {

bool prompted(const Request& request) { return request.input.empty(); }

using Cause = format::Ending::Cause;

// Leaves the ending's input for the caller to fill in; error is an errno value, or 0 when no
// system call is to blame.
format::Ending failed(std::string message, Cause cause, int error = 0) {
  return {format::Ending::Kind::failed, 2, "", std::move(message), cause, error};
}

}  // namespace

Session::Session(const Request& request, RunFiles* files, Outcome& outcome)
    : request_(request),
      files_(files),
      outcome_(outcome),
      shown_(request.shown.empty() ? request.input : request.shown) {}

void Session::set_up_common(format::Units& units) {
  if (!prompted(request_)) {
    // The lines of a named run are its front end's to tell, naming the input.
    units.setup().quiet_stops = true;
    units.setup().diagnostics = &outcome_.diagnostics;
    units.setup().alias_path = request_.input;
    units.setup().alias_shown = shown_;
  }
  units.setup().interrupt_flag = request_.stop;
  units.setup().input_directory = request_.input_dir;
  // Unit 5 gets an empty text, so a collected run does not wait at the real console.
  if (request_.collect) {
    units.open_memory_out(6);
    units.open_memory_in(5, "", "console");
  }
}

void Session::set_up(format::Units& units) {
  // Without RunFiles no directory or keeper is set, and the units discard what is written to
  // files.
  if (files_ == nullptr) return set_up_discarding(units);
  units.setup().directory = request_.dir;
  units.setup().keeper = files_;
  set_up_common(units);
}

void Session::set_up_discarding(format::Units& units) {
  units.set_discard();
  set_up_common(units);
}

void Session::keep_console(const format::Units& units) {
  // Appends, so several runs in one session add up in order.
  if (request_.collect) outcome_.console += units.memory_out(6);
}

void Session::diagnostic(std::string_view line) {
  if (prompted(request_)) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
    return;
  }
  outcome_.diagnostics.append(line).push_back('\n');
}

Outcome run(const Request& request, const std::function<format::Ending(Session&)>& body) {
  const Program& program = *request.program;
  Outcome outcome;
  std::optional<Session> session;
  auto refuse = [&](std::string message, Cause cause, int error) {
    outcome.ending = failed(std::move(message), cause, error);
    outcome.ending.input = session->shown();
    if (prompted(request)) session->diagnostic(format::cat(program.name, ": ", outcome.ending.message));
    return outcome;
  };
  platform::DirectoryLock lock;   // held until the files are put in place
  std::optional<RunFiles> files;  // not finished when the body throws: kept as .partial
  try {
    // refuse() reads the session, so one without files must exist before the first check can fail.
    session.emplace(request, nullptr, outcome);
    if (request.files) {
      const std::string where = request.dir.empty() ? std::string(".") : request.dir;
      std::string why;
      int error = 0;
      if (!request.dir.empty() && !make_directory(request.dir, why, &error))
        return refuse(format::cat("cannot create the output directory ", request.dir, ": ", why), Cause::directory,
                      error);
      if (request.claim) {
        why = request.claim(where);
        if (!why.empty()) return refuse(why, Cause::in_use, 0);
      }
      // Cleared so that a stale errno is not taken for the lock's own, since EWOULDBLOCK alone
      // decides between in use and a directory failure.
      errno = 0;
      if (!lock.acquire(request.dir, format::cat(".", program.name, ".lock"))) {
        error = errno;
        if (error == EWOULDBLOCK) return refuse(format::cat(where, " is in use by another run"), Cause::in_use, error);
        return refuse(format::cat("cannot lock ", where, ": ", std::strerror(error)), Cause::directory, error);
      }
      files.emplace(program, request.dir);
      // Replaces the first session, so that set_up() now hands the files to the units.
      session.emplace(request, &*files, outcome);
    }
    format::Ending ending = body(*session);
    ending.input = session->shown();
    if (files) {
      // Reached whenever the body returns, even with a failed ending; an error here replaces that
      // ending.
      const std::string why = files->finish(false);
      if (!why.empty()) {
        ending = failed(why, Cause::files);
        ending.input = session->shown();
        if (prompted(request)) session->diagnostic(format::cat(program.name, ": ", why));
      }
    }
    outcome.ending = std::move(ending);
  } catch (const std::bad_alloc&) {
    outcome.ending = failed("out of memory", Cause::memory);
    if (prompted(request))
      std::fprintf(stderr, "%.*s: out of memory\n", static_cast<int>(program.name.size()), program.name.data());
  } catch (const std::exception& e) {
    outcome.ending = failed(e.what(), Cause::other);
    if (prompted(request))
      std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.name.size()), program.name.data(), e.what());
  }
  // An exception skips the lines that name the input, so it is filled in here: input "a.dat" with
  // shown empty gives "a.dat".
  if (outcome.ending.input.empty() && !prompted(request))
    outcome.ending.input = request.shown.empty() ? request.input : request.shown;
  return outcome;
}

}  // namespace frontend
