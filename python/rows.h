// The records of a column table (results/columns.h) collected for Python in
// one block, record after record with each column at its offset as in a C
// struct of the columns, and the numpy array that reads them: the array takes
// the block without a copy. A collector may add columns of its own after the
// table's (set per record). Numbers only: a text column is not laid out.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "results/columns.h"

namespace pyrun {

namespace py = pybind11;

class Rows {
 public:
  struct Field {
    std::string_view name;
    results::Type type;
    std::size_t offset;
  };

  // The table's columns, then the extra ones.
  template <class At>
  Rows(results::Table<At> table, std::initializer_list<std::pair<std::string_view, results::Type>> extra) {
    for (const results::Column<At>& c : table) place(c.name, c.type);
    columns_ = fields_.size();
    for (const auto& [name, type] : extra) place(name, type);
    size_ = (size_ + 7) / 8 * 8;
  }

  // Room for n more records without growing.
  void reserve(std::size_t n) {
    if (data_->capacity() - data_->size() < n * size_) data_->reserve(data_->size() + n * size_);
  }
  std::size_t size() const { return data_->size() / size_; }

  // A record of the table (the one the rows were laid out for); its extra
  // columns 0 until they are set.
  template <class At>
  void add(results::Table<At> table, const At& at) {
    const std::size_t start = data_->size();
    data_->resize(start + size_);
    unsigned char* row = data_->data() + start;
    for (std::size_t k = 0; k < columns_; ++k) put(row, fields_[k], table[k].get(at));
  }
  // Extra column k (after the table's) of record r.
  void set(std::size_t r, std::size_t k, const results::Value& v) {
    put(data_->data() + r * size_, fields_[columns_ + k], v);
  }

  // A numpy structured array of the records, holding them; the rows are
  // empty afterwards.
  py::array take();

 private:
  std::vector<Field> fields_;
  std::size_t columns_ = 0;  // of the table
  std::size_t size_ = 0;     // of a record
  std::unique_ptr<std::vector<unsigned char>> data_ = std::make_unique<std::vector<unsigned char>>();
  void place(std::string_view name, results::Type type);
  static void put(unsigned char* row, const Field& f, const results::Value& v) {
    switch (f.type) {
      case results::Type::int32: std::memcpy(row + f.offset, &v.i, sizeof v.i); break;
      case results::Type::float32: std::memcpy(row + f.offset, &v.f, sizeof v.f); break;
      case results::Type::float64: std::memcpy(row + f.offset, &v.d, sizeof v.d); break;
      case results::Type::text: break;
    }
  }
};

}  // namespace pyrun
