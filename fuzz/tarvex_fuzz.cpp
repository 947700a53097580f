// A whole tarvex run in process: the input is the input file, written into the
// scratch directory; its name is the console answer; the run makes all its run
// files there. The run must end normally (status 0) or with a diagnostic
// (status 2), and leave no file open.
//
// A case can march for as long as its input says (a tiny step with a far end
// time). Every step writes to tarvex.dbg, so the cap on the size of each file
// ends such a run with a failing write (status 2) instead of a fuzzer timeout.
#include <cstdint>
#include <memory>
#include <string_view>

#include "format/units.h"
#include "fuzz/scratch.h"
#include "tarvex/run/driver.h"
#include "tarvex/run/run.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::enter_scratch_dir("tarvex-fuzz");
  fuzzsupport::cap_file_size(4 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::write_file("case.in", std::string_view(reinterpret_cast<const char*>(data), size));
  int status = 0;
  {
    fio::Units units("tarvex");
    units.open_memory_out(6);  // the console output
    units.open_memory_in(5, "case.in\n", "console");
    try {
      auto run = std::make_unique<tarvex::Run>(units);
      tarvex::driver(*run);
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
