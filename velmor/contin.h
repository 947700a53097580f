// Parabolic root search by reverse communication: each call takes the value at
// the current argument and returns the next argument to evaluate.
#pragma once

#include <cstdint>

#include "velmor/solution.h"

namespace velmor {

// Coefficients of the parabola QA*x*x + QB*x + QC through three points.
void pabc(const float (&XP)[3], const float (&YP)[3], float& QA, float& QB, float& QC);

// One step of the search for Y(X) = YT. X is the argument at which Y was
// evaluated and becomes the next one; ICONT is the state code (1 starts a
// search; 10 choked, 11 too many calls). K = 1 seeks the root on the rising side
// of the function, K = 2 on the falling side. s holds the bracket between calls.
void contin(continstate& s, float& X, float Y, std::int32_t& ICONT, std::int32_t K, float YT, float DX);

}  // namespace velmor
