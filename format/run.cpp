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

Ending ending_of(const Units& units, int status) {
  if (units.interrupted() != 0) return {Ending::Kind::interrupted, 128 + units.interrupted(), "", "interrupted"};
  if (units.stopped_by() != StopKind::none || status != 0)
    return {Ending::Kind::failed, status == 0 ? 2 : status, "", units.stop_message()};
  return {Ending::Kind::ended, 0, "", ""};
}

}  // namespace format
