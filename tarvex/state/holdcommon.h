// The lower temperature limit of the line solver (member tmin of D2430).
#pragma once

namespace tarvex {

struct holdcommon {
  double tmin = 0;  // 0 switches the limit off
};

}  // namespace tarvex
