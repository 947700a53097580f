#pragma once
// Elementary functions that return the same bits on every platform: they are built
// only from IEEE +, -, *, / and the square root (no library calls, no fused
// multiply-add), so a Linux and a Windows build of the same source compute
// identical results. Double results are within 1 ulp and almost always correctly
// rounded; the float functions compute in double and round once (pow first in
// plain double, kept only where the rounding to float is sure, otherwise
// decided exactly for the results that are floats or half-way between two,
// and in double-double for the rest). Special values follow C's Annex F.

namespace portable {

double exp(double x);
double log(double x);
double pow(double x, double y);
double sin(double x);
double cos(double x);
double atan(double x);
double atan2(double y, double x);

float exp(float x);
float pow(float x, float y);
float sin(float x);
float cos(float x);
float atan2(float y, float x);

}  // namespace portable
