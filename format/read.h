// Formatted card input.
#pragma once

#include <initializer_list>

#include "format/items.h"
#include "format/parse.h"
#include "format/units.h"

namespace format {

// Status of a read: 0 success, negative at end of file, positive on a bad field.
inline constexpr int read_ok = 0;
inline constexpr int read_eof = -1;
inline constexpr int read_error = 1;

// Reads whole records with the format into the items and returns the status.
// Items read before a bad field keep their new values; at end of file the items
// are unchanged.
int read_status(Units& units, int unit, const Format& format, std::initializer_list<Ref> items);

// The same without a status: any failure ends the run with a diagnostic that names
// the file (the unit's input) and the kind of value being read, with the line of a
// bad field ("deck.dat: line 3: bad integer value '1 2'"), or the end of the file.
void read(Units& units, int unit, const Format& format, std::initializer_list<Ref> items);

}  // namespace format
