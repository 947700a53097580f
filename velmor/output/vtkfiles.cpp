#include "velmor/output/vtkfiles.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "format/vtk.h"
#include "velmor/results.h"

namespace velmor {

namespace {

constexpr std::string_view blocksfile = "velmor.vtm";
constexpr std::uint8_t vtkline = 3;
constexpr std::uint8_t vtkquad = 9;

enum Value { r, z, s, v, vvcr, vm, beta, ps, psi };

}  // namespace

void VtkFiles::deck_opened(const Run& run) {
  if (created_) return;  // a chained deck: its cases go on in the same file
  kept_ = std::make_unique<float[]>(static_cast<std::size_t>(maxstations) * npoints * values);
  run.units.create(uvtkblocks, blocksfile);
  blocks(run);
  created_ = true;
}

void VtkFiles::station_ended(const Run& run) {
  if (stations_ == maxstations) return;  // a case holds at most that many
  float* at = kept_.get() + static_cast<std::size_t>(stations_) * npoints * values;
  const bool solved = ending(run) != Ending::failed;
  const float none = std::numeric_limits<float>::quiet_NaN();
  for (int i = 1; i <= npoints; ++i, at += values) {
    const Point p = point(run, i);
    at[r] = p.r;
    at[z] = p.z;
    at[s] = p.s;
    at[v] = solved ? p.v : none;
    at[vvcr] = solved ? p.vvcr : none;
    at[vm] = solved ? p.vm : none;
    at[beta] = solved ? p.beta : none;
    at[ps] = solved ? p.ps : none;
    at[psi] = solved ? p.psi : none;
  }
  solved_[stations_] = solved;
  numbers_[stations_++] = station_number(run);
}

void VtkFiles::case_ended(const Run& run) {
  const int k = stations_;
  // The cells: first the quadrilaterals between points i and i + 1 of
  // neighbouring solved stations j and j + 1, then the segments of each
  // solved station with no solved neighbour.
  int quads[maxstations];  // j of each pair of stations
  int lines[maxstations];  // j of each station drawn as its line
  int nquads = 0, nlines = 0;
  for (int j = 0; j < k; ++j) {
    if (!solved_[j]) continue;
    const bool next = j + 1 < k && solved_[j + 1];
    if (next) quads[nquads++] = j;
    if (!next && !(j > 0 && solved_[j - 1])) lines[nlines++] = j;
  }
  constexpr int segments = npoints - 1;
  const int quadcells = nquads * segments;
  const int cells = quadcells + nlines * segments;

  // The block's name: the case, its deck, and the stations whose cells are left out.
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
      name += std::to_string(numbers_[j]);
    }
    name += failed == 1 ? " without a solution: its cells left out" : " without a solution: their cells left out";
  }
  name += ")";
  names_.push_back(std::move(name));

  fio::FileName file;
  run.units.create(uvtkcase, fio::numbered_file(file, "velmor-case-", static_cast<int>(names_.size())));
  fio::VtkXml x(run.units, uvtkcase);
  // Point (station j, point i) is j npoints + i - 1: station by station, hub
  // to tip, as in velmor-points.csv.
  auto value = [&](int p, int which) { return kept_[static_cast<std::size_t>(p) * values + static_cast<std::size_t>(which)]; };
  auto field = [&](std::string_view label, int which) {
    x.array<float>(label, 1, k * npoints, [&](int p) { return value(p, which); });
  };
  x.begin("UnstructuredGrid");
  x.line("<UnstructuredGrid>");
  x.line("<FieldData>");
  x.array<std::int32_t>("case", 1, 1, [&](int) { return case_number(run); });
  x.line("</FieldData>");
  x.put("<Piece NumberOfPoints=\"").num(std::int32_t{k * npoints}).put("\" NumberOfCells=\"");
  x.num(std::int32_t{cells}).line("\">");
  x.line("<Points>");
  x.array<float>("Points", 3, k * npoints, [&](int c) {
    switch (c % 3) {
      case 0: return value(c / 3, z);
      case 1: return value(c / 3, r);
      default: return 0.0f;
    }
  });
  x.line("</Points>");
  x.line("<Cells>");
  x.array<std::int32_t>("connectivity", 1, 4 * quadcells + 2 * (cells - quadcells), [&](int c) {
    if (c < 4 * quadcells) {
      const int q = c / 4;
      const int j = quads[q / segments];
      const int i = q % segments;
      const int corner[4] = {j * npoints + i, j * npoints + i + 1, (j + 1) * npoints + i + 1, (j + 1) * npoints + i};
      return corner[c % 4];
    }
    const int q = (c - 4 * quadcells) / 2;
    return lines[q / segments] * npoints + q % segments + c % 2;
  });
  x.array<std::int32_t>("offsets", 1, cells, [&](int q) {
    return q < quadcells ? 4 * (q + 1) : 4 * quadcells + 2 * (q - quadcells + 1);
  });
  x.array<std::uint8_t>("types", 1, cells, [&](int q) { return q < quadcells ? vtkquad : vtkline; });
  x.line("</Cells>");
  x.line("<PointData Scalars=\"VM\">");
  field("V", v);
  field("VVCR", vvcr);
  field("VM", vm);
  field("BETA", beta);
  field("PS", ps);
  field("PSI", psi);
  field("S", s);
  x.array<std::int32_t>("station", 1, k * npoints, [&](int p) { return numbers_[p / npoints]; });
  x.array<std::int32_t>("i", 1, k * npoints, [](int p) { return p % npoints + 1; });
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
  fio::VtkXml x(run.units, uvtkblocks);
  x.begin("vtkMultiBlockDataSet");
  x.line("<vtkMultiBlockDataSet>");
  fio::FileName name;
  for (int k = 1; k <= static_cast<int>(names_.size()); ++k) {
    x.put("<DataSet index=\"").num(std::int32_t{k - 1}).put("\" name=\"");
    x.attribute(names_[static_cast<std::size_t>(k - 1)]);
    x.put("\" file=\"").put(fio::numbered_file(name, "velmor-case-", k)).line("\"/>");
  }
  x.line("</vtkMultiBlockDataSet>");
  x.end();
}

}  // namespace velmor
