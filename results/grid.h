// The cells of a grid of points laid out column by column, rows points to a
// column (point (j, i) is j rows + i, both from 0), as both programs' VTK
// files draw them: the quadrilaterals (j, i), (j, i + 1), (j + 1, i + 1),
// (j + 1, i) between neighbouring columns that are both drawn, then the
// segments of each drawn column that has no drawn neighbour (a column alone is
// its line). A column that is not drawn has no cell.
#pragma once

#include "results/vtk.h"

namespace results {

class QuadGrid {
 public:
  static constexpr int max_columns = 128;

  // drawn[j]: column j has cells (nullptr: every column).
  QuadGrid(int columns, int rows, const bool* drawn = nullptr);
  int cells() const { return (npairs_ + nlines_) * (rows_ - 1); }
  // The Cells element.
  void write(results::VtkXml& x) const;

 private:
  int rows_ = 0;
  int pairs_[max_columns];  // j of each pair of drawn neighbours j, j + 1
  int lines_[max_columns];  // j of each drawn column without a drawn neighbour
  int npairs_ = 0, nlines_ = 0;
};

}  // namespace results
