// Namelist input: random text read group after group into the real D2430 group
// of tarvex (starting from its defaults), then the group is written in namelist
// output form and read back into cleared records: every member must come back
// bit for bit (when all reals are finite, which the echo can write back).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "format/format.h"
#include "fuzz/wholerun.h"
#include "tarvex/run/d2430.h"
#include "tarvex/state/holdcommon.h"
#include "tarvex/state/inputscommon.h"

namespace {

struct Records {
  tarvex::inputscommon in;
  tarvex::holdcommon hold;
  tarvex::D2430 group{in, hold};
};

int elements(const format::Member& m) { return m.rank == 0 ? 1 : m.extent[0] * (m.rank == 2 ? m.extent[1] : 1); }

std::size_t bytes(const format::Member& m) {
  return static_cast<std::size_t>(elements(m)) * (m.type == format::Member::Type::i32 ? 4 : 8);
}

bool all_finite(const Records& r) {
  for (const format::Member& m : r.group.members) {
    if (m.type != format::Member::Type::f64) continue;
    const double* v = m.f64;
    for (int k = 0; k < elements(m); ++k)
      if (!std::isfinite(v[k])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto first = std::make_unique<Records>();
  tarvex::initializeinputquantities(first->in);
  format::Units u("namelist_fuzz");
  u.open_memory_in(5, text);
  int groups = 0;
  for (;;) {
    const int status = format::read_group(u, 5, first->group.group());
    if (status < 0) break;
    ++groups;
  }
  fuzzsupport::require(u.in(5).at_end(), "the reads stopped before the end of the text");

  u.open_memory_out(3);
  format::write_group(u, 3, first->group.group());
  const std::string echo = u.memory_out(3);
  if (all_finite(*first)) {
    auto back = std::make_unique<Records>();
    u.open_memory_in(5, echo);
    fuzzsupport::require(format::read_group(u, 5, back->group.group()) == format::read_ok,
                         "the echo does not read back");
    fuzzsupport::require(u.in(5).at_end(), "the echo reads back short of its end");
    for (std::size_t k = 0; k < first->group.members.size(); ++k) {
      const format::Member& a = first->group.members[k];
      const format::Member& b = back->group.members[k];
      const bool same = a.type == format::Member::Type::i32 ? std::memcmp(a.i32, b.i32, bytes(a)) == 0
                                                            : std::memcmp(a.f64, b.f64, bytes(a)) == 0;
      fuzzsupport::require(same, "a member does not read back bit for bit");
    }
  }
  u.close_all(0);
  return 0;
}
