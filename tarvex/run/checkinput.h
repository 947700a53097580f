// Input checks of a case: the members whose values decide an array extent or an
// index, and the limits without which the time march could never end.
#pragma once

#include <string_view>

#include "tarvex/state/inputscommon.h"
#include "tarvex/state/run.h"

namespace tarvex {

// Why a case is rejected: the text of one list-directed record, without its
// leading blank ("Input rejected: l =          25 is outside 3 to 20"), and
// the same as a clause of a sentence ("l = 25 is outside 3 to 20").
struct Rejection {
  std::string_view member;  // the member rejected ("ntp" for ntp(3))
  char text[160] = {};
  int len = 0;
  char plain[160] = {};
  int plain_len = 0;
  std::string_view line() const { return {text, static_cast<std::size_t>(len)}; }
  std::string_view reason() const { return {plain, static_cast<std::size_t>(plain_len)}; }
};

// True when the input of the case must be rejected; why names the first member
// found outside its range, its value and the range.
bool rejectinput(const inputscommon& in, Rejection& why);

// A rejected case writes its reason to tarvex.out and to standard error and
// ends the run with status 2.
void checkinput(Run& run);

}  // namespace tarvex
