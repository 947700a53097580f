// A whole velmor run in process. The input holds two decks, a.dat and b.dat,
// separated by the first NUL byte (without one, b.dat is empty); both are
// written into the scratch directory, a.dat is the console answer, and a
// station with NEXT -1 may chain to either. The run must end normally (status
// 0) or with a diagnostic (status 2), and leave no file open.
//
// A deck that chains back to itself runs without end, each pass adding to
// velmor.out: the cap on the size of each file ends it with a failing write.
#include <cstdint>
#include <string_view>

#include <optional>

#include "fuzz/wholerun.h"
#include "velmor/driver.h"
#include "velmor/output/csvfiles.h"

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
  // The prompted run: the driver without a named deck.
  fuzzsupport::run_whole<velmor::output::CsvFiles, velmor::Observers>(
      "velmor", "a.dat\n", [](format::Units& units, const velmor::Observers& observers) {
        return velmor::run_program(units, observers, std::nullopt);
      });
  return 0;
}
