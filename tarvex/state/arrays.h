// Fixed-size arrays indexed from 1, first index fastest (array element order).
#pragma once

#include <cstdint>

namespace tarvex {

template <class T, int N>
struct array1 {
  T a[N] = {};

  constexpr T& operator()(int i) { return a[i - 1]; }
  constexpr const T& operator()(int i) const { return a[i - 1]; }
  constexpr T* data() { return a; }
  constexpr const T* data() const { return a; }
  static constexpr int size() { return N; }
};

template <class T, int M, int N>
struct array2 {
  T a[M * N] = {};

  constexpr T& operator()(int m, int n) { return a[(n - 1) * M + (m - 1)]; }
  constexpr const T& operator()(int m, int n) const { return a[(n - 1) * M + (m - 1)]; }
  // Column n (all rows of one station) is contiguous.
  constexpr T* column(int n) { return a + (n - 1) * M; }
  constexpr const T* column(int n) const { return a + (n - 1) * M; }
  constexpr T* data() { return a; }
  constexpr const T* data() const { return a; }
  static constexpr int rows() { return M; }
  static constexpr int columns() { return N; }
};

// The largest grid: rows M = 1..10 through the thickness, stations N = 1..20.
inline constexpr int maxrows = 10;
inline constexpr int maxstations = 20;

template <int N>
using rvec = array1<double, N>;
template <int N>
using ivec = array1<std::int32_t, N>;
// A node array: every row of every station.
using nodes = array2<double, maxrows, maxstations>;

}  // namespace tarvex
