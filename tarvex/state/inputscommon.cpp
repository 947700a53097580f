#include "tarvex/state/inputscommon.h"

namespace tarvex {

void initializeinputquantities(inputscommon& in) {
  in = inputscommon{};  // every number and array element 0
  in.malpha = 1;
  in.malphc = 1;
  in.malphs = 1;
  in.mcp = 1;
  in.mhe = 1;
  in.mhw = 1;
  in.mpstag = 1;
  in.mqc = 1;
  in.mqr = 1;
  in.mtb = 1;
  in.stebol = 5.669999936230852e-08;  // 5.67e-8 as stored in single precision
}

}  // namespace tarvex
