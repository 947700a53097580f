/*
 * Sorts the drawn columns once into pairs and lone lines, then computes each array entry from its
 * index alone. The three arrays keep one order, quadrilaterals before lines, so entry q of offsets
 * and types belongs to the same cell.
 */
#include "results/grid.h"

#include <cstdint>

namespace results {

namespace {

constexpr std::uint8_t vtkline = 3;
constexpr std::uint8_t vtkquad = 9;

}  // namespace

QuadGrid::QuadGrid(int columns, int rows, const bool* drawn) : rows_(rows) {
  if (columns > max_columns) columns = max_columns;
  auto on = [&](int j) { return j >= 0 && j < columns && (drawn == nullptr || drawn[j]); };
  for (int j = 0; j < columns; ++j) {
    if (!on(j)) continue;
    if (on(j + 1)) pairs_[npairs_++] = j;
    if (!on(j + 1) && !on(j - 1)) lines_[nlines_++] = j;
  }
  // Without rows, rows_ - 1 is negative and cells() would be too.
  if (rows_ < 1) npairs_ = nlines_ = 0;
}

void QuadGrid::write(results::VtkXml& x) const {
  const int segments = rows_ - 1;
  const int quads = npairs_ * segments;
  const int n = rows_;
  x.line("<Cells>");
  x.array<std::int32_t>("connectivity", 1, 4 * quads + 2 * (cells() - quads), [&](int c) {
    if (c < 4 * quads) {
      // With 3 rows and pair 0, c = 5 gives q = 1, i = 1, corners 1, 2, 5, 4, and so point 2.
      const int q = c / 4;
      const int j = pairs_[q / segments];
      const int i = q % segments;
      const int corner[4] = {j * n + i, j * n + i + 1, (j + 1) * n + i + 1, (j + 1) * n + i};
      return corner[c % 4];
    }
    const int q = (c - 4 * quads) / 2;
    return lines_[q / segments] * n + q % segments + c % 2;
  });
  x.array<std::int32_t>("offsets", 1, cells(),
                        [&](int q) { return q < quads ? 4 * (q + 1) : 4 * quads + 2 * (q - quads + 1); });
  x.array<std::uint8_t>("types", 1, cells(), [&](int q) { return q < quads ? vtkquad : vtkline; });
  x.line("</Cells>");
}

}  // namespace results
