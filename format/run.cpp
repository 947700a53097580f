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
  const RunStop& stop = units.stopped();
  switch (stop.kind) {
    case StopKind::program:
      if (!stop.on_input) return Cause::other;
      return stop.error != 0 ? Cause::input_missing : Cause::input_invalid;
    case StopKind::rejected: return Cause::input_rejected;
    case StopKind::refused: return Cause::input_refused;
    case StopKind::system: return Cause::files;
    case StopKind::memory: return Cause::memory;
    case StopKind::none:
    case StopKind::exception:
    case StopKind::interrupted: break;
  }
  return Cause::other;
}

}  // namespace

Ending ending_of(const Units& units, int status) {
  const RunStop& stop = units.stopped();
  if (stop.signal != 0) return {Ending::Kind::interrupted, 128 + stop.signal, "", "interrupted"};
  if (stop.kind != StopKind::none || status != 0)
    return {Ending::Kind::failed, status == 0 ? 2 : status, "", stop.message, cause_of(units), stop.error};
  return {Ending::Kind::ended, 0, "", ""};
}

}  // namespace format
