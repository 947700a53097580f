// tarvex: transient temperatures in an ablating heat-shield layer.
#include <memory>

#include "format/units.h"
#include "tarvex/run/driver.h"
#include "tarvex/run/run.h"

int main() {
  fio::Units units("tarvex");
  int status = 0;
  try {
    auto run = std::make_unique<tarvex::Run>(units);  // the state of the whole run
    tarvex::driver(*run);
  } catch (const fio::RunEnd& end) {
    status = end.status;
  }
  return units.close_all(status);
}
