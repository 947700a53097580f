// Why the input check rejected a case (tarvex/run/checkinput.h), as the run
// keeps it for those who watch it.
#pragma once

#include <string_view>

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

}  // namespace tarvex
