// Nothing is allocated while a case or a station computes. Every global operator
// new and delete of this binary is replaced, and (with glibc) so are malloc,
// calloc, realloc and the aligned allocators, so that allocations made inside
// the C and C++ runtimes (stdio buffers, strings) are counted too. Counting is
// switched on after a case has been read and its run files opened, and off
// again when the case has finished.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

#include "format/format.h"
#include "frontend/programs.h"
#include "frontend/run.h"
#include "tarvex/output/csvfiles.h"
#include "tarvex/output/debuglog.h"
#include "tarvex/output/history.h"
#include "tarvex/output/interrupt.h"
#include "tarvex/output/progress.h"
#include "tarvex/output/verdict.h"
#include "tarvex/output/vtkfiles.h"
#include "tarvex/run/driver.h"
#include "tarvex/sizing/watcher.h"
#include "tests/support/process.h"
#include "velmor/driver.h"
#include "velmor/output/csvfiles.h"
#include "velmor/output/vtkfiles.h"

#ifndef SOURCE_DIR
#error "SOURCE_DIR must name the source tree"
#endif

namespace {

struct Counter {
  bool on = false;
  std::int64_t news = 0;     // operator new of any form
  std::int64_t mallocs = 0;  // malloc, calloc, realloc, aligned forms
};
// Each thread counts its own allocations: the runs of a batch compute side by
// side.
thread_local Counter counter;

void count_new() {
  if (counter.on) ++counter.news;
}
void count_malloc() {
  if (counter.on) ++counter.mallocs;
}

}  // namespace

// ---------------------------------------------------------------- C heap

#if defined(__GLIBC__)
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

// glibc routes its own internal allocations through these when a program
// defines them.
void* malloc(std::size_t n) {
  count_malloc();
  return __libc_malloc(n);
}
void* calloc(std::size_t k, std::size_t n) {
  count_malloc();
  return __libc_calloc(k, n);
}
void* realloc(void* p, std::size_t n) {
  count_malloc();
  return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* aligned_alloc(std::size_t a, std::size_t n) {
  count_malloc();
  return __libc_memalign(a, n);
}
void* memalign(std::size_t a, std::size_t n) {
  count_malloc();
  return __libc_memalign(a, n);
}
int posix_memalign(void** p, std::size_t a, std::size_t n) {
  count_malloc();
  void* q = __libc_memalign(a, n);
  if (q == nullptr) return ENOMEM;
  *p = q;
  return 0;
}
}
#define HEAP_ALLOC(n) __libc_malloc(n)
#define HEAP_ALIGNED(a, n) __libc_memalign(a, n)
#define HEAP_FREE(p) __libc_free(p)
constexpr bool counts_malloc = true;
#else
#define HEAP_ALLOC(n) std::malloc(n)
#define HEAP_ALIGNED(a, n) std::aligned_alloc(a, ((n) + (a)-1) / (a) * (a))
#define HEAP_FREE(p) std::free(p)
constexpr bool counts_malloc = false;
#endif

// ---------------------------------------------------------------- C++ heap

namespace {

void* allocate(std::size_t n) {
  count_new();
  void* p = HEAP_ALLOC(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* allocate(std::size_t n, std::align_val_t a) {
  count_new();
  void* p = HEAP_ALIGNED(static_cast<std::size_t>(a), n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t n, std::align_val_t a) { return allocate(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocate(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return allocate(n, a);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return allocate(n, a);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { HEAP_FREE(p); }
void operator delete[](void* p) noexcept { HEAP_FREE(p); }
void operator delete(void* p, std::size_t) noexcept { HEAP_FREE(p); }
void operator delete[](void* p, std::size_t) noexcept { HEAP_FREE(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { HEAP_FREE(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { HEAP_FREE(p); }
void operator delete(void* p, std::align_val_t) noexcept { HEAP_FREE(p); }
void operator delete[](void* p, std::align_val_t) noexcept { HEAP_FREE(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { HEAP_FREE(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { HEAP_FREE(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { HEAP_FREE(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { HEAP_FREE(p); }

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// Counts the allocations of one stretch of work.
class Window {
 public:
  Window() {
    counter.news = 0;
    counter.mallocs = 0;
    counter.on = true;
  }
  ~Window() { counter.on = false; }
  void close() { counter.on = false; }
};

// The working directory of a run: a copy of the input file, or of every file
// of an example directory.
class Workdir {
 public:
  explicit Workdir(const fs::path& source) : old_(fs::current_path()) {
    if (fs::is_directory(source)) {
      for (const auto& e : fs::directory_iterator(source))
        if (e.is_regular_file() && e.path().filename() != "run")
          fs::copy_file(e.path(), dir_.path() / e.path().filename());
    } else {
      fs::copy_file(source, dir_.path() / source.filename());
    }
    fs::current_path(dir_.path());
  }
  ~Workdir() { fs::current_path(old_); }
  Workdir(const Workdir&) = delete;
  Workdir& operator=(const Workdir&) = delete;

 private:
  TempDir dir_;
  fs::path old_;
};

struct Tally {
  int units = 0;  // cases or stations counted
  std::int64_t news = 0, mallocs = 0;
  bool halted = false;  // the run ended inside a case
  void add() {
    ++units;
    news += counter.news;
    mallocs += counter.mallocs;
  }
};

std::string testname(const char* path) {
  std::string name = fs::path(path).parent_path().filename().string();
  for (char& ch : name)
    if (ch == '-') ch = '_';
  return name;
}

// ---------------------------------------------------------------- tarvex

// Counts every case of a run: on from the moment its group has been read (the
// echo, the input checks, initialisation, time marching, the final print and
// the plot frames), off when the case has ended or a halt has ended the run.
// Attached behind every other observer, it sees their work of each case too.
class TarvexCases final : public tarvex::Observer {
 public:
  bool case_read(tarvex::Run&, const format::Group&) override {
    window_.emplace();
    return true;
  }
  void case_ended(const tarvex::Run&) override { close(); }
  void run_ended(const tarvex::Run&, int status) override {
    if (!window_) return;
    close();
    tally.halted = true;
    halt_status = status;
  }
  Tally tally;
  int halt_status = 0;

 private:
  std::optional<Window> window_;
  void close() {
    window_->close();
    tally.add();
    window_.reset();
  }
};

// The allocations made inside the printed event of the observers between
// PrintStart and PrintEnd (the VTK files, which open files at every print).
struct PrintTally {
  int prints = 0;
  std::int64_t news = 0, mallocs = 0;
};
class PrintStart final : public tarvex::Observer {
 public:
  void printed(const tarvex::Run&) override {
    news = counter.news;
    mallocs = counter.mallocs;
  }
  std::int64_t news = 0, mallocs = 0;
};
class PrintEnd final : public tarvex::Observer {
 public:
  PrintEnd(const PrintStart& start, PrintTally& tally) : start_(start), tally_(tally) {}
  void printed(const tarvex::Run&) override {
    ++tally_.prints;
    tally_.news += counter.news - start_.news;
    tally_.mallocs += counter.mallocs - start_.mallocs;
  }

 private:
  const PrintStart& start_;
  PrintTally& tally_;
};

// Every case of the input, as the program runs it on its files (with csv the
// CSV files too, with vtk the VTK files, their prints tallied in prints);
// others: observers attached before the counting one, and prepare sets up the
// units before the run.
Tally tarvex_cases(std::string_view input, bool csv, const std::function<void(format::Units&)>& prepare = {},
                   std::initializer_list<tarvex::Observer*> others = {}, PrintTally* prints = nullptr) {
  format::Units u("tarvex");
  if (prepare) prepare(u);
  tarvex::output::CsvFiles files;
  tarvex::output::HistoryFile history;
  tarvex::output::VtkFiles vtk;
  PrintTally unused;
  PrintStart start;
  PrintEnd end(start, prints != nullptr ? *prints : unused);
  TarvexCases cases;
  tarvex::Observers observers;
  for (tarvex::Observer* other : others) observers.add(*other);
  if (csv) {
    observers.add(files);
    observers.add(history);
  }
  if (prints != nullptr) {
    observers.add(start);
    observers.add(vtk);
    observers.add(end);
  }
  observers.add(cases);
  EXPECT_EQ(tarvex::run_program(u, observers, input), 0);
  EXPECT_EQ(cases.halt_status, 0);
  return cases.tally;
}

struct TarvexCase {
  const char* input;  // under the source tree
  int cases;
  bool halts;
};

void PrintTo(const TarvexCase& c, std::ostream* os) { *os << c.input; }

class TarvexAllocation : public testing::TestWithParam<TarvexCase> {};

// With --csv the records of both CSV files are written at every print as well,
// and those of the history after every step.
TEST_P(TarvexAllocation, NothingIsAllocatedWhileACaseComputes) {
  const TarvexCase& c = GetParam();
  const fs::path input = fs::path(SOURCE_DIR) / c.input;
  for (const bool csv : {false, true}) {
    SCOPED_TRACE(csv ? "with --csv" : "without --csv");
    Workdir work(input);
    const Tally t = tarvex_cases(input.filename().string(), csv);
    EXPECT_EQ(t.units, c.cases);
    EXPECT_EQ(t.halted, c.halts);
    EXPECT_EQ(t.news, 0) << "operator new calls in " << c.input;
    // A halt throws the exception that ends the run; the runtime allocates it.
    EXPECT_EQ(t.mallocs, c.halts ? 1 : 0) << "malloc calls in " << c.input;
    // The run really marched: the report holds printed results.
    EXPECT_GT(fs::file_size("tarvex.out"), 1000u);
    EXPECT_GT(fs::file_size("tarvex.dbg"), 1000u);
    EXPECT_EQ(fs::exists("tarvex-field.csv"), csv);
    if (csv) {  // records beyond the header
      EXPECT_GT(fs::file_size("tarvex-surface.csv"), 200u);
      EXPECT_GT(fs::file_size("tarvex-field.csv"), 200u);
      EXPECT_GT(fs::file_size("tarvex-history.csv"), 100u);  // at least the case start
    }
  }
}

// With --vtk every print creates its two files and the time series anew, and
// opening a file allocates (the C library's FILE, the path): those are the only
// allocations, a few per file.
TEST_P(TarvexAllocation, WithVtkOnlyOpeningTheFilesOfAPrintAllocates) {
  const TarvexCase& c = GetParam();
  const fs::path input = fs::path(SOURCE_DIR) / c.input;
  Workdir work(input);
  PrintTally prints;
  const Tally t = tarvex_cases(input.filename().string(), true, {}, {}, &prints);
  EXPECT_EQ(t.units, c.cases);
  EXPECT_GT(prints.prints, 0);
  EXPECT_EQ(t.news - prints.news, 0) << "operator new calls outside the print files in " << c.input;
  EXPECT_EQ(t.mallocs - prints.mallocs, c.halts ? 1 : 0) << "malloc calls outside the print files in " << c.input;
  EXPECT_LE(prints.news + prints.mallocs, 3 * 8 * prints.prints)
      << prints.news << " news and " << prints.mallocs << " mallocs in " << prints.prints << " prints";
  EXPECT_TRUE(fs::exists("tarvex-field.pvd"));
  EXPECT_TRUE(fs::exists("tarvex-surface-0001.vtu"));
}

TEST_P(TarvexAllocation, NothingIsAllocatedWhileASizingSearchRunComputes) {
  const TarvexCase& c = GetParam();
  const fs::path input = fs::path(SOURCE_DIR) / c.input;
  Workdir work(input);
  // As a search run of a sizing makes it: on units that discard every file,
  // with the sizing's watcher on the run.
  tarvex::sizing::Watcher watcher;
  const Tally t = tarvex_cases(input.filename().string(), false, [](format::Units& u) { u.set_discard(); }, {&watcher});
  if (!t.halted) {
    EXPECT_GT(watcher.steps, 0);
  }
  EXPECT_EQ(t.units, c.cases);
  EXPECT_EQ(t.halted, c.halts);
  EXPECT_EQ(t.news, 0) << "operator new calls in " << c.input;
  EXPECT_EQ(t.mallocs, c.halts ? 1 : 0) << "malloc calls in " << c.input;
  // Nothing but the input in the working directory.
  int entries = 0;
  for (const auto& e : fs::directory_iterator(fs::current_path())) entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 1);
}

INSTANTIATE_TEST_SUITE_P(Inputs, TarvexAllocation,
                         testing::Values(TarvexCase{"examples/tarvex-plot/spherecone.in", 1, false},
                                         TarvexCase{"examples/tarvex-sizing/panel.in", 1, false},
                                         TarvexCase{"examples/tarvex-blunt/blunt.in", 1, false},
                                         TarvexCase{"examples/tarvex-oxidation/leadingedge.in", 1, false},
                                         TarvexCase{"examples/tarvex-twocases/arcjet.in", 2, false},
                                         TarvexCase{"tests/data/tarvex-cases/plot/tarvex.in", 1, false},
                                         TarvexCase{"tests/data/tarvex-cases/restart/tarvex.in", 1, false},
                                         TarvexCase{"tests/data/tarvex-cases/jump/tarvex.in", 1, true},
                                         TarvexCase{"tests/data/tarvex-cases/diverging/tarvex.in", 1, true},
                                         TarvexCase{"tests/data/tarvex-cases/negative/tarvex.in", 1, true},
                                         TarvexCase{"tests/data/tarvex-cases/deltmin/tarvex.in", 1, true}),
                         [](const testing::TestParamInfo<TarvexCase>& p) { return testname(p.param.input); });

// Two runs at once, set up as the run layer sets up a batch's (files in a directory of
// each run's under temporary names, the console in memory, diagnostics
// collected, the status line's progress, the verdict, the watch on the debug
// log and the interrupts on, the CSV files too): neither allocates while its
// cases compute.
TEST(BatchAllocation, NothingIsAllocatedWhileTheCasesOfTwoRunsComputeSideBySide) {
  const fs::path inputs[2] = {fs::path(SOURCE_DIR) / "examples/tarvex-plot/spherecone.in",
                              fs::path(SOURCE_DIR) / "examples/tarvex-twocases/arcjet.in"};
  const int cases[2] = {1, 2};
  TempDir dirs[2];
  Tally tallies[2];
  frontend::Outcome outcomes[2];
  tarvex::output::Progress progress[2];
  tarvex::output::Verdict verdicts[2];
  // The watch on the debug log, its limit low enough to be passed while a case computes.
  int told[2] = {0, 0};
  tarvex::output::DebugLogWatch watches[2] = {
      tarvex::output::DebugLogWatch(10'000, "tarvex: a: the debug log ", "; advice",
                                    [&](std::string_view) { ++told[0]; }),
      tarvex::output::DebugLogWatch(10'000, "tarvex: b: the debug log ", "; advice",
                                    [&](std::string_view) { ++told[1]; })};
  const std::atomic<int> no_signal{0};
  tarvex::output::Interrupt interrupts[2] = {tarvex::output::Interrupt(no_signal),
                                             tarvex::output::Interrupt(no_signal)};
  std::thread runs[2];
  for (int i = 0; i < 2; ++i) {
    runs[i] = std::thread([&, i] {
      frontend::Request request;
      request.program = &frontend::tarvex_program;
      request.input = inputs[i].string();
      request.dir = dirs[i].path().string();
      request.collect = true;
      request.stop = &no_signal;
      outcomes[i] = frontend::run(request, [&](frontend::Session& session) {
        tallies[i] = tarvex_cases(inputs[i].string(), true, [&](format::Units& u) { session.set_up(u); },
                                  {&progress[i], &verdicts[i], &watches[i], &interrupts[i]});
        return verdicts[i].ending();
      });
    });
  }
  for (std::thread& t : runs) t.join();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(tallies[i].units, cases[i]);
    EXPECT_FALSE(tallies[i].halted);
    EXPECT_EQ(tallies[i].news, 0) << "operator new calls in " << inputs[i];
    EXPECT_EQ(tallies[i].mallocs, 0) << "malloc calls in " << inputs[i];
    EXPECT_GT(progress[i].tau.load(), 0.0) << "the progress saw no step";
    EXPECT_EQ(told[i], 1) << "the debug log's line";
    EXPECT_EQ(outcomes[i].ending.status, 0);
    EXPECT_EQ(outcomes[i].diagnostics, "");
    EXPECT_GT(fs::file_size(dirs[i] / "tarvex.out"), 1000u);
    EXPECT_GT(fs::file_size(dirs[i] / "tarvex-field.csv"), 1000u);
  }
}

// ---------------------------------------------------------------- velmor

// Counts every station of a run: on once its cards have been read and echoed,
// off when it has been solved and reported. Attached behind every other
// observer, it sees their work of each station too.
class VelmorStations final : public velmor::Observer {
 public:
  void station_started(const velmor::Run&) override { window_.emplace(); }
  void station_ended(const velmor::Run& run) override {
    window_->close();
    tally.add();
    window_.reset();
    if (run.sol.solved) ++solved;
  }
  void run_ended(const velmor::Run&, int status) override {
    if (window_) ADD_FAILURE() << "the run ended inside a station, with status " << status;
  }
  Tally tally;
  int solved = 0;

 private:
  std::optional<Window> window_;
};

// Every station of the deck and of the decks it chains to, as the program runs
// them (with csv the CSV files and the VTK files too).
Tally velmor_stations(std::string_view deck, bool csv, int& solved) {
  format::Units u("velmor");
  u.open_memory_in(5, std::string(deck) + "\n", "console");
  u.open_memory_out(6);
  velmor::output::CsvFiles files;
  velmor::output::VtkFiles vtk;
  VelmorStations stations;
  velmor::Observers observers;
  if (csv) {
    observers.add(files);
    observers.add(vtk);
  }
  observers.add(stations);
  EXPECT_EQ(velmor::run_program(u, observers, std::nullopt), 0);
  solved = stations.solved;
  return stations.tally;
}

struct VelmorDeck {
  const char* deck;  // under the source tree; its directory holds the decks it chains to
  int stations;
  int solved;
};

void PrintTo(const VelmorDeck& d, std::ostream* os) { *os << d.deck; }

class VelmorAllocation : public testing::TestWithParam<VelmorDeck> {};

// With --csv each station's records (and its printed points) are written too,
// and with --vtk its points are kept for the case's file.
TEST_P(VelmorAllocation, NothingIsAllocatedWhileAStationIsSolved) {
  const VelmorDeck& d = GetParam();
  const fs::path deck = fs::path(SOURCE_DIR) / d.deck;
  for (const bool csv : {false, true}) {
    SCOPED_TRACE(csv ? "with --csv" : "without --csv");
    Workdir work(deck.parent_path());
    int solved = 0;
    const Tally t = velmor_stations(deck.filename().string(), csv, solved);
    EXPECT_EQ(t.units, d.stations);
    EXPECT_EQ(solved, d.solved);
    EXPECT_EQ(t.news, 0) << "operator new calls in " << d.deck;
    EXPECT_EQ(t.mallocs, 0) << "malloc calls in " << d.deck;
    EXPECT_GT(fs::file_size("velmor.out"), 1000u);
    EXPECT_EQ(fs::exists("velmor-stations.csv"), csv);
    EXPECT_EQ(fs::exists("velmor-case-0001.vtu"), csv);
    if (csv) {
      EXPECT_GT(fs::file_size("velmor-stations.csv"), 500u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Decks, VelmorAllocation,
                         testing::Values(VelmorDeck{"examples/velmor-compressor/stage1.dat", 7, 7},
                                         VelmorDeck{"examples/velmor-exhaust-diffuser/diffuser.dat", 5, 5},
                                         VelmorDeck{"tests/data/velmor-decks/failed-station/deck/deck.dat", 4, 2},
                                         VelmorDeck{"tests/data/velmor-decks/flags/deck/deck.dat", 3, 3}),
                         [](const testing::TestParamInfo<VelmorDeck>& p) {
                           std::string name = fs::path(p.param.deck).parent_path().parent_path().filename().string();
                           if (name == "velmor-decks" || name == "examples") name = testname(p.param.deck);
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

// Keeps the compiler from eliding an allocation whose result is unused.
void escape(void* p) { asm volatile("" : : "g"(p) : "memory"); }

// The counters themselves: an allocation inside a window is seen.
TEST(AllocationCounter, SeesAllocationsInsideTheWindow) {
  std::int64_t news = 0, mallocs = 0;
  {
    Window w;
    auto* p = new int[4];
    escape(p);
    delete[] p;
    void* q = std::malloc(16);
    escape(q);
    std::free(q);
    std::FILE* f = std::tmpfile();
    w.close();
    news = counter.news;
    mallocs = counter.mallocs;
    if (f != nullptr) std::fclose(f);
  }
  EXPECT_EQ(news, 1);
  if (counts_malloc) {
    EXPECT_GE(mallocs, 2);  // the malloc and the FILE of tmpfile
  }
}

}  // namespace
