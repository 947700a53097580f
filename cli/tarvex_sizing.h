// tarvex --size-for: the options of the sizing (the sized run itself:
// frontend/sized_run.h).
#pragma once

#include <CLI/CLI.hpp>

#include "cli/options.h"
#include "tarvex/sizing/sizing.h"

namespace cli {

struct Sizing {
  bool on = false;  // --size-for was given
  tarvex::sizing::Goal goal;
};

// Adds --size-for, --size-tolerance, --size-uniform and --size-max-runs.
void add_sizing_options(CLI::App& app, Sizing& sizing);

// With --size-for: false, after one line on standard error, when the values
// cannot be used or no input is named (the prompted run is never sized).
bool check_sizing(const Sizing& sizing, const Common& common);

}  // namespace cli
