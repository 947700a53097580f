// A program's output set, as its front ends use it: every output they may
// switch on (an option, the files it writes, the observers that write them),
// and the files a run may write.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "format/run.h"

namespace results {

// A file of a run: its name, exact or with "NNNN" standing for the number of
// a frame (four digits or more), and what its records are (how the run layer
// cuts a file that a stopped run keeps).
struct RunFile {
  enum class Kind {
    text,    // lines
    tape,    // records framed by their byte counts
    series,  // a VTK index of frames (.pvd, .vtm): a line of it names each frame
    frame,   // a VTK file that a series names (.vtu)
  };
  std::string_view name;
  Kind kind = Kind::text;
};

// An option that switches an output on: off by default, on with the command
// line's flag or the Python keyword set true.
struct Option {
  std::string_view flag;     // "--csv"
  std::string_view keyword;  // "csv"
  std::string_view help;     // its line in --help
};

// Which outputs of a set are on, by their place in it.
struct Switches {
  static constexpr int most = 16;
  bool on[most] = {};
};

// What the observers of one run's outputs are kept in.
using Held = std::vector<std::shared_ptr<void>>;

// One output of a set: its option, the files of its observers, and how they
// are made for a run (kept in held, attached to list in their order).
template <class Observers>
struct Output {
  Option option;
  std::span<const RunFile> files;
  void (*attach)(Held& held, Observers& list);
};

template <class... Observer>
constexpr auto joined_files() {
  std::array<RunFile, (std::size(Observer::files) + ... + 0)> all{};
  std::size_t k = 0;
  (..., [&] {
    for (const RunFile& f : Observer::files) all[k++] = f;
  }());
  return all;
}
// The files of the observers, one after another.
template <class... Observer>
inline constexpr auto files_of = joined_files<Observer...>();

template <class Observers, class... Observer>
void attach(Held& held, Observers& list) {
  (..., [&] {
    auto o = std::make_shared<Observer>();
    list.add(*o);
    held.push_back(std::move(o));
  }());
}

// The output made of these observers (each says what files it writes), on
// with this option.
template <class Observers, class... Observer>
constexpr Output<Observers> output(std::string_view flag, std::string_view keyword, std::string_view help) {
  return {{flag, keyword, help}, files_of<Observer...>, &attach<Observers, Observer...>};
}

// The place of the output with that keyword in the set, or -1.
template <class Observers>
int find(std::span<const Output<Observers>> set, std::string_view keyword) {
  for (std::size_t k = 0; k < set.size(); ++k)
    if (set[k].option.keyword == keyword) return static_cast<int>(k);
  return -1;
}

// The options of the set's outputs, in its order.
template <class Observers>
std::vector<Option> options_of(std::span<const Output<Observers>> set) {
  std::vector<Option> all;
  for (const Output<Observers>& o : set) all.push_back(o.option);
  return all;
}

// Every file of a run: those of the program itself, then each output's.
template <class Observers>
std::vector<RunFile> files_of_set(std::span<const RunFile> own, std::span<const Output<Observers>> set) {
  std::vector<RunFile> all(own.begin(), own.end());
  for (const Output<Observers>& o : set) all.insert(all.end(), o.files.begin(), o.files.end());
  return all;
}

// The observers of one run of a program: first those given that change its
// input (the overrides of a Python call, the profile of a sized run), then
// the outputs of the set that on switches on, those given that only watch
// (the progress of a status line, a Python collector), the verdict of a run
// named by its front end, and the interrupt.
template <class Observer, class Verdict, class Interrupt>
class RunOutputs {
 public:
  using Observers = format::ObserverList<Observer>;

  RunOutputs(std::span<const Output<Observers>> set, const Switches& on, bool named, const std::atomic<int>& interrupt,
             std::initializer_list<Observer*> changing, std::initializer_list<Observer*> watching)
      : named_(named), interrupt_(interrupt) {
    for (Observer* o : changing)
      if (o != nullptr) list_.add(*o);
    for (std::size_t k = 0; k < set.size(); ++k)
      if (on.on[k]) set[k].attach(held_, list_);
    for (Observer* o : watching)
      if (o != nullptr) list_.add(*o);
    if (named) list_.add(verdict_);
    list_.add(interrupt_);
  }
  RunOutputs(const RunOutputs&) = delete;
  RunOutputs& operator=(const RunOutputs&) = delete;

  const Observers& observers() const { return list_; }
  // How the run ended: the verdict of a named run; for the prompted run what
  // its units say, with the program's own status.
  format::Ending ending(const format::Units& units, int status) const {
    if (named_) return verdict_.ending();
    format::Ending ending = format::ending_of(units, status);
    ending.status = status;  // the program's own
    return ending;
  }

 private:
  bool named_;
  Held held_;
  Verdict verdict_;
  Interrupt interrupt_;
  Observers list_;
};

}  // namespace results
