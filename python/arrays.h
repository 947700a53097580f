// Numpy arrays that take over the values of a vector (no copy: the array
// holds the vector), and the ending of a run as Python receives it.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <memory>
#include <vector>

#include "format/run.h"

namespace pyrun {

namespace py = pybind11;

template <class T, class Allocator>
py::array_t<T> array_of(std::vector<T, Allocator>&& v) {
  using Held = std::vector<T, Allocator>;
  auto held = std::make_unique<Held>(std::move(v));
  Held* values = held.get();
  const py::capsule owner(held.release(), [](void* p) { delete static_cast<Held*>(p); });
  return py::array_t<T>(static_cast<py::ssize_t>(values->size()), values->data(), owner);
}

// (kind, status, input, message, cause, error): the kinds and causes by the
// numbers of their enumerators, the input and the message as bytes (they may
// hold names that are no UTF-8).
inline py::tuple ending_tuple(const format::Ending& e) {
  return py::make_tuple(static_cast<int>(e.kind), e.status, py::bytes(e.input), py::bytes(e.message),
                        static_cast<int>(e.cause), e.error);
}

}  // namespace pyrun
