// The bounds of every sizing search: a thickness is never made smaller or
// larger than these factors on the given one.
#pragma once

namespace tarvex::sizing {

inline constexpr double smallest_factor = 1e-4;
inline constexpr double largest_factor = 1e4;

}  // namespace tarvex::sizing
