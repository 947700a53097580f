/*
 * Turns what the units recorded about a finished run into an Ending, where an interrupt outranks a
 * recorded stop and a plain end needs both no stop and status 0.
 */
#include "format/run.h"

namespace format {

std::string_view kind_name(Ending::Kind kind) {
  switch (kind) {
    case Ending::Kind::ended: return "ended";
    case Ending::Kind::halted: return "halted";
    case Ending::Kind::suspect: return "suspect";
    case Ending::Kind::stopped: return "stopped";
    case Ending::Kind::failed: return "failed";
    case Ending::Kind::interrupted: return "interrupted";
  }
  return "ended";
}

namespace {

Ending::Cause cause_of(const Units& units) {
  using Cause = Ending::Cause;
  switch (units.stopped_by()) {
    case StopKind::program:
      if (!units.stopped_on_input()) return Cause::other;
      // A system error number means the input could not be opened; without one, a record was
      // unreadable.
      return units.stop_error() != 0 ? Cause::input_missing : Cause::input_invalid;
    case StopKind::rejected: return Cause::input_rejected;
    case StopKind::refused: return Cause::input_refused;
    case StopKind::system: return Cause::files;
    case StopKind::memory: return Cause::memory;
    // With no stop recorded, a nonzero status alone leads here and gives other.
    case StopKind::none:
    case StopKind::exception:
    case StopKind::interrupted: break;
  }
  return Cause::other;
}

}  // namespace

Ending ending_of(const Units& units, int status) {
  // Tested first, or an interrupted run could be reported as failed; signal 2 gives 130, whatever
  // status says.
  if (units.interrupted() != 0) return {Ending::Kind::interrupted, 128 + units.interrupted(), "", "interrupted"};
  // A recorded stop with status 0 becomes 2, so a failure never carries 0.
  if (units.stopped_by() != StopKind::none || status != 0)
    return {Ending::Kind::failed, status == 0 ? 2 : status, "", units.stop_message(), cause_of(units),
            units.stop_error()};
  return {Ending::Kind::ended, 0, "", ""};
}

}  // namespace format
