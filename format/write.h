// Formatted and list-directed output statements.
#pragma once

#include <initializer_list>
#include <span>

#include "format/items.h"
#include "format/parse.h"
#include "format/units.h"

namespace format {

// Applies the format to the items and writes one or more complete records.
// An item that does not suit its descriptor, or a failing write, ends the run
// with a diagnostic.
void write(Units& units, int unit, const Format& format, std::initializer_list<Arg> items = {});
void write(Units& units, int unit, const Format& format, std::span<const Arg> items);

// The same records to each of the units, edited once and copied to the
// others: the same characters in each file as a write() to each unit.
void write(Units& units, std::initializer_list<int> to, const Format& format, std::initializer_list<Arg> items);
void write(Units& units, std::span<const int> to, const Format& format, std::span<const Arg> items);

// Writes exactly one list-directed record: a leading blank, then each item
// preceded by a blank (none between two character items).
void write_list(Units& units, int unit, std::initializer_list<Arg> items);
void write_list(Units& units, int unit, std::span<const Arg> items);

namespace detail {

// write() by walking the format's nodes instead of following its plan: what a
// format too large for a plan is written by, and what the plan is held against.
void write_walking(Units& units, int unit, const Format& format, std::span<const Arg> items);

}  // namespace detail

}  // namespace format
