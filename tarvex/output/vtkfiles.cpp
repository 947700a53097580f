#include "tarvex/output/vtkfiles.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "format/vtk.h"
#include "tarvex/state/results.h"

namespace tarvex {

namespace {

constexpr std::string_view seriesfile = "tarvex-field.pvd";
constexpr std::uint8_t vtkline = 3;
constexpr std::uint8_t vtkquad = 9;

// The field data of both files of a print: which case, its tau as the report
// prints it, the time in the run, the print's number.
void fielddata(fio::VtkXml& x, const Run& run, double time, int print) {
  x.line("<FieldData>");
  x.array<std::int32_t>("case", 1, 1, [&](int) { return case_number(run); });
  x.array<double>("tau", 1, 1, [&](int) { return model_time(run); });
  x.array<double>("TimeValue", 1, 1, [&](int) { return time; });
  x.array<std::int32_t>("print", 1, 1, [&](int) { return print; });
  x.line("</FieldData>");
}

void piece(fio::VtkXml& x, int points, int cells) {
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
    start_thickness_(n) = thickness(run, n);
  }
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
  fio::FileName name;
  const int k = static_cast<int>(times_.size());
  run.units.create(uvtkfield, fio::numbered_file(name, "tarvex-field-", k));
  fio::VtkXml x(run.units, uvtkfield);
  const int l = stations(run);
  const int s = rows(run);
  // Nodes station by station, row by row from the back face, as in
  // tarvex-field.csv: node (m, n) is point (n - 1) s + m - 1.
  auto m_of = [s](int p) { return p % s + 1; };
  auto n_of = [s](int p) { return p / s + 1; };
  auto height = [&](int p) { return eta(run, m_of(p)) * thickness(run, n_of(p)); };
  x.begin("UnstructuredGrid");
  x.line("<UnstructuredGrid>");
  fielddata(x, run, time, k);
  piece(x, l * s, (l - 1) * (s - 1));
  x.line("<Points>");
  x.array<double>("Points", 3, l * s, [&](int v) {
    const int p = v / 3;
    const int n = n_of(p);
    switch (v % 3) {
      case 0: return back_z_(n) - height(p) * sin_theta(run, n);
      case 1: return back_r_(n) + height(p) * cos_theta(run, n);
      default: return 0.0;
    }
  });
  x.line("</Points>");
  x.line("<Cells>");
  // Quadrilateral (m, n), (m, n + 1), (m + 1, n + 1), (m + 1, n).
  x.array<std::int32_t>("connectivity", 1, 4 * (l - 1) * (s - 1), [&](int v) {
    const int q = v / 4;
    const int n = q / (s - 1) + 1;
    const int m = q % (s - 1) + 1;
    const int corner[4][2] = {{m, n}, {m, n + 1}, {m + 1, n + 1}, {m + 1, n}};
    const int* c = corner[v % 4];
    return (c[1] - 1) * s + c[0] - 1;
  });
  x.array<std::int32_t>("offsets", 1, (l - 1) * (s - 1), [](int q) { return 4 * (q + 1); });
  x.array<std::uint8_t>("types", 1, (l - 1) * (s - 1), [](int) { return vtkquad; });
  x.line("</Cells>");
  x.line("<PointData Scalars=\"temperature\">");
  x.array<double>("temperature", 1, l * s, [&](int p) { return temperature(run, m_of(p), n_of(p)); });
  x.array<double>("depth", 1, l * s, [&](int p) { return depth(run, m_of(p), n_of(p)); });
  x.array<double>("eta", 1, l * s, [&](int p) { return eta(run, m_of(p)); });
  x.array<double>("x", 1, l * s, [&](int p) { return position(run, n_of(p)); });
  x.array<std::int32_t>("n", 1, l * s, [&](int p) { return n_of(p); });
  x.array<std::int32_t>("m", 1, l * s, [&](int p) { return m_of(p); });
  x.line("</PointData>");
  x.line("</Piece>");
  x.line("</UnstructuredGrid>");
  x.end();
}

void VtkFiles::surface(const Run& run, double time) {
  fio::FileName name;
  const int k = static_cast<int>(times_.size());
  run.units.create(uvtksurface, fio::numbered_file(name, "tarvex-surface-", k));
  fio::VtkXml x(run.units, uvtksurface);
  const int l = stations(run);
  x.begin("UnstructuredGrid");
  x.line("<UnstructuredGrid>");
  fielddata(x, run, time, k);
  piece(x, l, l - 1);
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
  x.line("<Cells>");
  x.array<std::int32_t>("connectivity", 1, 2 * (l - 1), [](int v) { return v / 2 + v % 2; });
  x.array<std::int32_t>("offsets", 1, l - 1, [](int c) { return 2 * (c + 1); });
  x.array<std::uint8_t>("types", 1, l - 1, [](int) { return vtkline; });
  x.line("</Cells>");
  x.line("<PointData Scalars=\"tsurf\">");
  auto station = [&](std::string_view name, auto value) {
    x.array<double>(name, 1, l, [&](int p) { return value(p + 1); });
  };
  station("x", [&](int n) { return position(run, n); });
  station("delta", [&](int n) { return thickness(run, n); });
  station("recession", [&](int n) { return start_thickness_(n) - thickness(run, n); });
  station("tsurf", [&](int n) { return surface_temperature(run, n); });
  station("tback", [&](int n) { return back_face_temperature(run, n); });
  station("mdot", [&](int n) { return mass_loss_rate(run, n); });
  station("mcdot", [&](int n) { return oxidation_rate(run, n); });
  station("msdot", [&](int n) { return sublimation_rate(run, n); });
  station("qc", [&](int n) { return convective_heating(run, n); });
  station("qr", [&](int n) { return radiative_heating(run, n); });
  station("qs", [&](int n) { return net_heat_input(run, n); });
  station("qcomb", [&](int n) { return combustion_heat(run, n); });
  x.array<std::int32_t>("n", 1, l, [](int p) { return p + 1; });
  x.line("</PointData>");
  x.line("</Piece>");
  x.line("</UnstructuredGrid>");
  x.end();
}

// Every print so far, each with its layer (part 0) and its surface (part 1).
void VtkFiles::series(const Run& run) {
  fio::VtkXml x(run.units, uvtkseries);
  x.begin("Collection");
  x.line("<Collection>");
  fio::FileName name;
  for (int k = 1; k <= static_cast<int>(times_.size()); ++k) {
    const double t = times_[static_cast<std::size_t>(k - 1)];
    x.put("<DataSet timestep=\"").num(t).put("\" part=\"0\" name=\"layer\" file=\"");
    x.put(fio::numbered_file(name, "tarvex-field-", k)).line("\"/>");
    x.put("<DataSet timestep=\"").num(t).put("\" part=\"1\" name=\"surface\" file=\"");
    x.put(fio::numbered_file(name, "tarvex-surface-", k)).line("\"/>");
  }
  x.line("</Collection>");
  x.end();
}

}  // namespace tarvex
