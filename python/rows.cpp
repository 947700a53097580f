/*
 * Lays out a record's numeric columns at aligned offsets, as they are placed, and later describes
 * that layout to numpy as a dtype. The array then reads the very block the records were written
 * to, and a capsule frees it with the last array that uses it.
 */
#include "python/rows.h"

#include <string>

namespace pyrun {

namespace {

std::size_t width(results::Type type) {
  switch (type) {
    case results::Type::int32:
    case results::Type::float32: return 4;
    case results::Type::float64: return 8;
    case results::Type::text: break;
  }
  return 0;
}

const char* format(results::Type type) {
  switch (type) {
    case results::Type::int32: return "<i4";
    case results::Type::float32: return "<f4";
    case results::Type::float64: return "<f8";
    case results::Type::text: break;
  }
  return "V0";
}

}  // namespace

void Rows::place(std::string_view name, results::Type type) {
  const std::size_t w = width(type);
  if (w == 0) return;  // not laid out
  // Rounds up to a multiple of the column's own width: a float64 after one int32 goes from 4 to
  // offset 8, and the record then ends at 16.
  size_ = (size_ + w - 1) / w * w;
  fields_.push_back(Field{name, type, size_});
  size_ += w;
}

py::array Rows::take() {
  py::list names, formats, offsets;
  for (const Field& f : fields_) {
    names.append(std::string(f.name));
    formats.append(format(f.type));
    offsets.append(f.offset);
  }
  py::dict spec;
  spec["names"] = names;
  spec["formats"] = formats;
  spec["offsets"] = offsets;
  // Given explicitly, since the record's padding at its end does not show in the offsets.
  spec["itemsize"] = size_;
  const py::dtype dtype = py::dtype::from_args(spec);
  // Counted before the release, because size() reads data_.
  const std::size_t n = size();
  std::vector<unsigned char>* held = data_.release();
  data_ = std::make_unique<std::vector<unsigned char>>();
  const py::capsule owner(held, [](void* p) { delete static_cast<std::vector<unsigned char>*>(p); });
  return py::array(dtype, {static_cast<py::ssize_t>(n)}, {static_cast<py::ssize_t>(size_)}, held->data(), owner);
}

}  // namespace pyrun
