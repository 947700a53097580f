// Input checks of a case: the members whose values decide an array extent or an
// index, and the limits without which the time march could never end.
#pragma once

#include "tarvex/state/inputscommon.h"
#include "tarvex/state/rejection.h"
#include "tarvex/state/run.h"

namespace tarvex {

// True when the input of the case must be rejected; why names the first member
// found outside its range, its value and the range.
bool rejectinput(const inputscommon& in, Rejection& why);

// A rejected case writes its reason to tarvex.out and to standard error and
// ends the run with status 2.
void checkinput(Run& run);

}  // namespace tarvex
