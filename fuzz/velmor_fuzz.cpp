// A whole velmor run in process. The input holds two decks, a.dat and b.dat,
// separated by the first NUL byte (without one, b.dat is empty); both are
// written into the scratch directory, a.dat is the console answer, and a
// station with NEXT -1 may chain to either. The run must end normally (status
// 0) or with a diagnostic (status 2), and leave no file open.
//
// A deck that chains back to itself runs without end, each pass adding to
// velmor.out: the cap on the size of each file ends it with a failing write.
#include <cstdint>
#include <memory>
#include <string_view>

#include "format/units.h"
#include "fuzz/scratch.h"
#include "velmor/driver.h"
#include "velmor/solution.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::enter_scratch_dir("velmor-fuzz");
  fuzzsupport::cap_file_size(1 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  fuzzsupport::write_file("a.dat", input.substr(0, nul));
  fuzzsupport::write_file("b.dat", nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1));
  int status = 0;
  {
    fio::Units units("velmor");
    units.open_memory_out(6);  // the console output
    units.open_memory_in(5, "a.dat\n", "console");
    try {
      auto run = std::make_unique<velmor::Run>(units);
      velmor::driver(*run);
    } catch (const fio::RunEnd& end) {
      status = end.status;
    }
    status = units.close_all(status);
    for (int unit = 0; unit <= fio::Units::max_unit; ++unit)
      fuzzsupport::require(!units.is_open(unit), "a unit is still open after the run");
  }
  fuzzsupport::require(status == 0 || status == 2, "the run ended with a status other than 0 or 2");
  return 0;
}
