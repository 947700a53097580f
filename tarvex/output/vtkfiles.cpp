#include "tarvex/output/vtkfiles.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "results/grid.h"
#include "results/vtk.h"
#include "results/write.h"
#include "tarvex/output/records.h"
#include "tarvex/state/results.h"

namespace tarvex::output {

namespace {

constexpr std::string_view seriesfile = VtkFiles::files[0].name;

// The field data of both files of a print: the constant columns of its
// record (its case, its tau as the report prints it), the time in the run,
// the print's number, the input and the case's title, the unit of every
// array.
template <class At>
void fielddata(results::VtkXml& x, const Run& run, results::Table<At> table, const At& first, double time, int print) {
  x.line("<FieldData>");
  results::vtk_field_columns(x, table, first);
  x.array<double>("TimeValue", 1, 1, [&](int) { return time; });
  x.array<std::int32_t>("print", 1, 1, [&](int) { return print; });
  results::vtk_text(x, "input", run.units.name(uin));
  results::vtk_text(x, "title", case_title(run));
  results::vtk_units(x, table, {{"TimeValue", "time"}, {"print", ""}});
  x.line("</FieldData>");
}

void piece(results::VtkXml& x, int points, int cells) {
  x.put("<Piece NumberOfPoints=\"").num(std::int32_t{points}).put("\" NumberOfCells=\"").num(std::int32_t{cells});
  x.line("\">");
}

}  // namespace

void VtkFiles::run_started(const Run& run) {
  times_.reserve(1024);  // so that the prints of most runs do not grow it
  run.units.create(uvtkseries, seriesfile);
  series(run);
}

void VtkFiles::case_started(const Run& run) {
  for (int n = 1; n <= stations(run); ++n) {
    back_z_(n) = back_face_z(run, n);
    back_r_(n) = back_face_r(run, n);
  }
  case_thickness_.case_started(run);
  // A case whose clock starts before the time the run has reached (its tauo
  // given anew) goes on from there.
  if (stepped_ && step_time(run) + shift_ < reached_) shift_ = reached_ - step_time(run);
}

void VtkFiles::step_ended(const Run& run) {
  reached_ = step_time(run) + shift_;
  stepped_ = true;
}

void VtkFiles::printed(const Run& run) {
  double time = model_time(run) + shift_;
  // The end-of-case print is dated a step on; a next case may print at that
  // time again. Each print keeps a time of its own.
  if (!times_.empty() && !(time > times_.back())) time = std::nextafter(times_.back(), INFINITY);
  times_.push_back(time);
  layer(run, time);
  surface(run, time);
  run.units.create(uvtkseries, seriesfile);  // afresh, with this print
  series(run);
}

void VtkFiles::layer(const Run& run, double time) {
  results::FileName name;
  const int k = static_cast<int>(times_.size());
  run.units.create(uvtkfield, results::numbered_file(name, "tarvex-field-", k));
  results::VtkXml x(run.units, uvtkfield);
  const int l = stations(run);
  const int s = rows(run);
  // Nodes station by station, row by row from the back face, as in
  // tarvex-field.csv: node (m, n) is point (n - 1) s + m - 1.
  auto at = [&](int p) { return FieldAt{run, p % s + 1, p / s + 1}; };
  auto height = [&](int p) { return eta(run, p % s + 1) * thickness(run, p / s + 1); };
  const results::QuadGrid grid(l, s);
  x.begin("UnstructuredGrid");
  x.line("<UnstructuredGrid>");
  fielddata(x, run, field_record, at(0), time, k);
  piece(x, l * s, grid.cells());
  x.line("<Points>");
  x.array<double>("Points", 3, l * s, [&](int v) {
    const int p = v / 3;
    const int n = p / s + 1;
    switch (v % 3) {
      case 0: return back_z_(n) - height(p) * sin_theta(run, n);
      case 1: return back_r_(n) + height(p) * cos_theta(run, n);
      default: return 0.0;
    }
  });
  x.line("</Points>");
  grid.write(x);
  x.line("<PointData Scalars=\"t\">");
  results::vtk_point_columns(x, field_record, l * s, [&](std::size_t c, int p) { return field_record[c].get(at(p)); });
  x.line("</PointData>");
  x.line("</Piece>");
  x.line("</UnstructuredGrid>");
  x.end();
}

void VtkFiles::surface(const Run& run, double time) {
  results::FileName name;
  const int k = static_cast<int>(times_.size());
  run.units.create(uvtksurface, results::numbered_file(name, "tarvex-surface-", k));
  results::VtkXml x(run.units, uvtksurface);
  const int l = stations(run);
  auto at = [&](int p) { return SurfaceAt{run, p + 1, case_thickness_.from()}; };
  const results::QuadGrid grid(1, l);  // one line through the stations
  x.begin("UnstructuredGrid");
  x.line("<UnstructuredGrid>");
  fielddata(x, run, surface_record, at(0), time, k);
  piece(x, l, grid.cells());
  x.line("<Points>");
  x.array<double>("Points", 3, l, [&](int v) {
    const int n = v / 3 + 1;
    switch (v % 3) {
      case 0: return back_z_(n) - thickness(run, n) * sin_theta(run, n);
      case 1: return back_r_(n) + thickness(run, n) * cos_theta(run, n);
      default: return 0.0;
    }
  });
  x.line("</Points>");
  grid.write(x);
  x.line("<PointData Scalars=\"tsurf\">");
  results::vtk_point_columns(x, surface_record, l, [&](std::size_t c, int p) { return surface_record[c].get(at(p)); });
  x.line("</PointData>");
  x.line("</Piece>");
  x.line("</UnstructuredGrid>");
  x.end();
}

// Every print so far, each with its layer (part 0) and its surface (part 1).
void VtkFiles::series(const Run& run) {
  results::VtkXml x(run.units, uvtkseries);
  x.begin("Collection");
  x.line("<Collection>");
  results::FileName name;
  for (int k = 1; k <= static_cast<int>(times_.size()); ++k) {
    const double t = times_[static_cast<std::size_t>(k - 1)];
    x.put("<DataSet timestep=\"").num(t).put("\" part=\"0\" name=\"layer\" file=\"");
    x.put(results::numbered_file(name, "tarvex-field-", k)).line("\"/>");
    x.put("<DataSet timestep=\"").num(t).put("\" part=\"1\" name=\"surface\" file=\"");
    x.put(results::numbered_file(name, "tarvex-surface-", k)).line("\"/>");
  }
  x.line("</Collection>");
  x.end();
}

}  // namespace tarvex::output
