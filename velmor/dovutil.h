// dovutil: opening the run's files with a fatal message on failure, printing
// columns of arrays, a date-and-time string, filling an array with a spacing law,
// and an assertion that reports and goes on.
#pragma once

#include <ctime>
#include <optional>
#include <span>
#include <string_view>

#include "format/units.h"

namespace velmor {

// Connects the existing file name (trailing blanks ignored) to the unit for
// reading; when that fails and ext is given, tries trim(name) + "." + ext (ext
// left-adjusted). On failure writes "FATAL ERROR. Unable to open <name>" to unit 6
// and ends the run with status 0.
void openinputfile(format::Units& units, int unit, std::string_view name,
                   std::optional<std::string_view> ext = std::nullopt);

// Connects name to the unit for writing, replacing any file of that name. A unit
// that already holds the file of that name keeps it and goes on after what it
// holds. On failure writes "FATAL ERROR! Unable to open <name>" to unit 6 and ends
// the run with status 0.
void openoutputfile(format::Units& units, int unit, std::string_view name);

// One list-directed record per index: x, y in columns 1-20 (F10.6 each), then
// each present aj in the next 10 columns; trailing blanks removed. An empty span
// is an absent array; the shortest present array sets the number of lines.
void printarrays(format::Units& units, int unit, std::span<const float> x, std::span<const float> y,
                 std::span<const float> a1 = {}, std::span<const float> a2 = {}, std::span<const float> a3 = {},
                 std::span<const float> a4 = {});
// The same with the index (I5) in columns 1-5, x and y in 6-25, aj from 26.
void printarraysnumbered(format::Units& units, int unit, std::span<const float> x, std::span<const float> y,
                         std::span<const float> a1 = {}, std::span<const float> a2 = {}, std::span<const float> a3 = {},
                         std::span<const float> a4 = {});

// "hh:mm ddMonyyyy" (15 characters, no terminator) for the given local time, or
// for the current one.
void getdatetimestr(char (&str)[15], const std::tm& when);
void getdatetimestr(char (&str)[15]);

// x(1) = a, x(n) = b, and in between g(t)*(b - a) + a with t = (k-1)/(n-1):
// g = t (mode 1 or any other), 0.5*(1 - cos(pi*t)) (mode 2), 1 - cos(pi/2*t)
// (mode 3), sin(pi/2*t) (mode 4).
void fillarray(float a, float b, std::span<float> x, int mode = 1);

// When cond is false: "Assertion failed." and then msg, each a list-directed
// record on unit 6; the run goes on. (Named so as not to meet the C assert macro.)
void dovassert(format::Units& units, bool cond, std::optional<std::string_view> msg = std::nullopt);

}  // namespace velmor
