// The namelist group D2430: the 123 input quantities of a case, in group order,
// pointing into inputscommon and (for tmin) holdcommon.
#pragma once

#include <array>

#include "format/namelist.h"
#include "tarvex/state/holdcommon.h"
#include "tarvex/state/inputscommon.h"

namespace tarvex {

struct D2430 {
  static constexpr int size = 123;

  D2430(inputscommon& in, holdcommon& hold);
  D2430(const D2430&) = delete;  // the group points into members
  D2430& operator=(const D2430&) = delete;

  format::Group group() const { return {"D2430", members}; }

  std::array<format::Member, size> members;
};

}  // namespace tarvex
