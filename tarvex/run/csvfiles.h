// The results as CSV files (the --csv option): tarvex-surface.csv, one record
// per station at every print, and tarvex-field.csv, one record per node at every
// print. docs/results-csv.md lists their columns.
#pragma once

#include "tarvex/run/arrays.h"

namespace tarvex {

struct Run;

// What the CSV records need beyond the case's own state.
struct csvstate {
  rvec<20> delta0;  // the thickness of each station when the case started
};

// With the run files: creates both files and writes their header records. A
// file that cannot be created ends the run with a diagnostic (status 2).
void csvopen(Run& run);
// At the start of every case: the thickness the recession is measured from.
void csvcasestart(Run& run);
// At every print (each call of zprint): the records of both files.
void csvprint(Run& run);

}  // namespace tarvex
