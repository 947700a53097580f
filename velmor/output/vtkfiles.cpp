#include "velmor/output/vtkfiles.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "results/grid.h"
#include "results/vtk.h"
#include "results/write.h"
#include "velmor/output/records.h"
#include "velmor/results.h"

namespace velmor::output {

namespace {

constexpr std::string_view blocksfile = VtkFiles::files[0].name;

// The column of that name in the point record.
std::size_t column_of(std::string_view name) {
  return static_cast<std::size_t>(results::find(point_record, name) - point_record.data());
}

}  // namespace

void VtkFiles::deck_opened(const Run& run) {
  if (created_) return;  // a chained deck: its cases go on in the same file
  kept_ = std::make_unique<double[]>(static_cast<std::size_t>(maxstations) * npoints * point_record.size());
  input_ = deck_name(run);
  run.units.create(uvtkblocks, blocksfile);
  blocks(run);
  created_ = true;
}

// Every number of the point record at every point (exactly: a float and an
// int32 are doubles as they are).
void VtkFiles::station_ended(const Run& run) {
  if (stations_ == maxstations) return;  // a case holds at most that many
  double* at = kept_.get() + static_cast<std::size_t>(stations_) * npoints * point_record.size();
  for (int i = 1; i <= npoints; ++i)
    for (const results::Column<PointAt>& c : point_record) *at++ = c.get(PointAt{run, i}).number();
  solved_[stations_++] = ending(run) != Ending::failed;
}

void VtkFiles::case_ended(const Run& run) {
  const int k = stations_;
  const results::QuadGrid grid(k, npoints, solved_);

  // The block's name: the case, its deck, and the stations whose cells are left out.
  auto kept = [&](int p, std::size_t column) {
    return kept_[static_cast<std::size_t>(p) * point_record.size() + column];
  };
  const std::size_t station = column_of("station");
  int failed = 0;
  for (int j = 0; j < k; ++j) failed += solved_[j] ? 0 : 1;
  std::string name = "case ";
  name += std::to_string(case_number(run));
  name += " (";
  name += deck_name(run);
  if (failed > 0) {
    name += failed == 1 ? "; station " : "; stations ";
    for (int j = 0, listed = 0; j < k; ++j) {
      if (solved_[j]) continue;
      if (listed++ > 0) name += ", ";
      name += std::to_string(static_cast<std::int32_t>(kept(j * npoints, station)));
    }
    name += failed == 1 ? " without a solution: its cells left out" : " without a solution: their cells left out";
  }
  name += ")";
  names_.push_back(std::move(name));

  results::FileName file;
  run.units.create(uvtkcase, results::numbered_file(file, "velmor-case-", static_cast<int>(names_.size())));
  results::VtkXml x(run.units, uvtkcase);
  // Point (station j, point i) is j npoints + i - 1: station by station, hub
  // to tip, as in velmor-points.csv.
  const std::size_t z = column_of("z"), r = column_of("r");
  x.begin("UnstructuredGrid");
  x.line("<UnstructuredGrid>");
  x.line("<FieldData>");
  results::vtk_field_columns(x, point_record, PointAt{run, 1});
  results::vtk_text(x, "input", input_);
  results::vtk_text(x, "title", run_title(run));
  results::vtk_units(x, point_record);
  x.line("</FieldData>");
  x.put("<Piece NumberOfPoints=\"").num(std::int32_t{k * npoints}).put("\" NumberOfCells=\"");
  x.num(std::int32_t{grid.cells()}).line("\">");
  x.line("<Points>");
  x.array<float>("Points", 3, k * npoints, [&](int c) {
    switch (c % 3) {
      case 0: return static_cast<float>(kept(c / 3, z));
      case 1: return static_cast<float>(kept(c / 3, r));
      default: return 0.0f;
    }
  });
  x.line("</Points>");
  grid.write(x);
  x.line("<PointData Scalars=\"vm\">");
  results::vtk_point_columns(x, point_record, k * npoints, [&](std::size_t c, int p) {
    const double v = kept(p, c);
    return point_record[c].type == results::Type::int32 ? results::Value(static_cast<std::int32_t>(v))
                                                        : results::Value(static_cast<float>(v));
  });
  x.line("</PointData>");
  x.line("</Piece>");
  x.line("</UnstructuredGrid>");
  x.end();
  stations_ = 0;
  run.units.create(uvtkblocks, blocksfile);  // afresh, with this case
  blocks(run);
}

// A block for every case written so far.
void VtkFiles::blocks(const Run& run) {
  results::VtkXml x(run.units, uvtkblocks);
  x.begin("vtkMultiBlockDataSet");
  x.line("<vtkMultiBlockDataSet>");
  results::FileName name;
  for (int k = 1; k <= static_cast<int>(names_.size()); ++k) {
    x.put("<DataSet index=\"").num(std::int32_t{k - 1}).put("\" name=\"");
    x.attribute(names_[static_cast<std::size_t>(k - 1)]);
    x.put("\" file=\"").put(results::numbered_file(name, "velmor-case-", k)).line("\"/>");
  }
  x.line("</vtkMultiBlockDataSet>");
  x.end();
}

}  // namespace velmor::output
