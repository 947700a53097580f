// velmor: meridional velocity distribution across an annular duct, station by
// station, from a deck of card images; the report goes to velmor.out.
#include <memory>

#include "format/units.h"
#include "velmor/driver.h"
#include "velmor/solution.h"

int main() {
  fio::Units units("velmor");
  int status = 0;
  try {
    auto run = std::make_unique<velmor::Run>(units);
    velmor::driver(*run);
  } catch (const fio::RunEnd& end) {
    status = end.status;
  }
  return units.close_all(status);
}
