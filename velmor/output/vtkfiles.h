// The duct for ParaView, an observer of the run (--vtk): velmor.vtm, a
// multiblock data set with a block for every case, and for each case
// velmor-case-NNNN.vtu, its stations side by side as a structured grid of
// quadrilaterals in the (z, r) plane, all 101 points of every station line,
// with the point record (records.h) at every point (not a number where the
// solution of a failed station would be), and the input, the deck's title and
// the unit of every array as field data. A failed station's points stay, but no cell
// touches them, and the case's block name says so: a cell of a failed and a
// solved station would be drawn wholly in the colour of not a number. A solved
// station without a solved neighbour is its line. docs/paraview.md describes
// the files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "results/outputs.h"
#include "velmor/deck.h"
#include "velmor/observer.h"

namespace velmor::output {

inline constexpr int uvtkblocks = 23;  // velmor.vtm
inline constexpr int uvtkcase = 24;    // velmor-case-NNNN.vtu

class VtkFiles final : public Observer {
 public:
  static constexpr results::RunFile files[] = {{"velmor.vtm", results::RunFile::Kind::series},
                                               {"velmor-case-NNNN.vtu", results::RunFile::Kind::frame}};

  // With the report of the first deck: velmor.vtm, without a case yet, and the
  // room for the points of a case. A file that cannot be created ends the run
  // with a diagnostic (status 2).
  void deck_opened(const Run& run) override;
  // The points of the station, kept for the case's file.
  void station_ended(const Run& run) override;
  // The case's file, and velmor.vtm written again with it.
  void case_ended(const Run& run) override;

 private:
  bool created_ = false;
  int stations_ = 0;                // kept of the current case
  std::unique_ptr<double[]> kept_;  // [station][point][column of the point record]
  std::string input_;               // the run's input, as it names it
  bool solved_[maxstations] = {};   // each kept station solved
  std::vector<std::string> names_;  // the block name of every case written
  void blocks(const Run& run);
};

}  // namespace velmor::output
