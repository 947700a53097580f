// The namelist group D2430: the 123 input quantities of a case, in group order,
// pointing into inputscommon and (for tmin) holdcommon, with their units.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "format/namelist.h"
#include "tarvex/state/holdcommon.h"
#include "tarvex/state/inputscommon.h"

namespace tarvex {

struct D2430 {
  static constexpr int size = 123;
  // A member with the unit of its values in a consistent SI case ("" for a
  // number without one).
  struct Entry {
    format::Member member;
    std::string_view unit;
  };

  D2430(inputscommon& in, holdcommon& hold);
  D2430(const D2430&) = delete;  // the group points into members
  D2430& operator=(const D2430&) = delete;

  format::Group group() const { return {"D2430", members}; }

  std::array<format::Member, size> members;
  std::array<std::string_view, size> units;  // of each member

 private:
  template <std::size_t... I>
  D2430(const std::array<Entry, size>& e, std::index_sequence<I...>)
      : members{{e[I].member...}}, units{{e[I].unit...}} {}
};

// The values of the members before the first case of a run: the defaults of
// initializeinputquantities, dtmax 2.0 and tmin 0, as the driver sets them.
void initial_values(inputscommon& in, holdcommon& hold);

}  // namespace tarvex
