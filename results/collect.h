// The records of a table collected column by column, for a caller that reads
// them after the run (the Python modules make their arrays of them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "results/columns.h"

namespace results {

class Collected {
 public:
  struct Column {
    std::string_view name, unit;
    Type type;
    std::vector<std::int32_t> i;  // the values, in the vector of the column's type
    std::vector<float> f;
    std::vector<double> d;
    std::vector<std::string> s;  // a missing text is empty
  };

  Collected() = default;
  template <class At>
  explicit Collected(Table<At> table) {
    for (const results::Column<At>& c : table) columns_.push_back({c.name, c.unit, c.type, {}, {}, {}, {}});
  }

  // A record of the table (the one the collection was made for).
  template <class At>
  void add(Table<At> table, const At& at) {
    for (std::size_t k = 0; k < table.size(); ++k) put(columns_[k], table[k].get(at));
    ++size_;
  }

  std::size_t size() const { return size_; }
  const std::vector<Column>& columns() const { return columns_; }
  std::vector<Column>& columns() { return columns_; }
  void set_size(std::size_t n) { size_ = n; }  // after the columns were filled from elsewhere (unpickling)

 private:
  std::vector<Column> columns_;
  std::size_t size_ = 0;
  static void put(Column& c, const Value& v) {
    switch (c.type) {
      case Type::int32: c.i.push_back(v.i); break;
      case Type::float32: c.f.push_back(v.f); break;
      case Type::float64: c.d.push_back(v.d); break;
      case Type::text: c.s.emplace_back(v.missing ? std::string_view() : v.s); break;
    }
  }
};

}  // namespace results
