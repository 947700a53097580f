// A whole tarvex run in process: the input is the input file, written into the
// scratch directory; its name is the console answer; the run makes all its run
// files there. The run must end normally (status 0) or with a diagnostic
// (status 2), and leave no file open.
//
// A case can march for as long as its input says (a tiny step with a far end
// time). Every step writes to tarvex.dbg, so the cap on the size of each file
// ends such a run with a failing write (status 2) instead of a fuzzer timeout.
#include <cstdint>
#include <string_view>

#include <optional>

#include "fuzz/wholerun.h"
#include "tarvex/output/csvfiles.h"
#include "tarvex/run/driver.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::enter_scratch_dir("tarvex-fuzz");
  fuzzsupport::cap_file_size(4 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::write_file("case.in", std::string_view(reinterpret_cast<const char*>(data), size));
  // The prompted run: the driver without a named input.
  fuzzsupport::run_whole<tarvex::output::CsvFiles, tarvex::Observers>(
      "tarvex", "case.in\n", [](format::Units& units, const tarvex::Observers& observers) {
        return tarvex::run_program(units, observers, std::nullopt);
      });
  return 0;
}
