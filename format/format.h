// The format engine: format specifications, formatted and list-directed output,
// formatted card input, and namelist input and output, on numbered units.
#pragma once

#include "format/edit.h"      // IWYU pragma: export
#include "format/items.h"     // IWYU pragma: export
#include "format/namelist.h"  // IWYU pragma: export
#include "format/parse.h"     // IWYU pragma: export
#include "format/read.h"      // IWYU pragma: export
#include "format/units.h"     // IWYU pragma: export
#include "format/write.h"     // IWYU pragma: export
