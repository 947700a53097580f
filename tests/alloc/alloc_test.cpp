// Nothing is allocated while a case or a station computes. Every global operator
// new and delete of this binary is replaced, and (with glibc) so are malloc,
// calloc, realloc and the aligned allocators, so that allocations made inside
// the C and C++ runtimes (stdio buffers, strings) are counted too. Counting is
// switched on after a case has been read and its run files opened, and off
// again when the case has finished.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <thread>

#include "cli/batch.h"
#include "format/format.h"
#include "tarvex/run/caseinit.h"
#include "tarvex/run/checkinput.h"
#include "tarvex/run/csvfiles.h"
#include "tarvex/run/d2430.h"
#include "tarvex/run/plotfiles.h"
#include "tarvex/run/run.h"
#include "tarvex/run/tarvexprocedures.h"
#include "tarvex/run/timemarch.h"
#include "tarvex/sizing/sizing.h"
#include "tests/support/process.h"
#include "velmor/csvfiles.h"
#include "velmor/driver.h"
#include "velmor/report.h"
#include "velmor/solution.h"
#include "velmor/station.h"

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
#define HEAP_ALIGNED(a, n) std::aligned_alloc(a, ((n) + (a) - 1) / (a) * (a))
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

constexpr fio::Format record_text{"(A)"};

// Every case of the input, as the program runs it: the run files open (with
// csv the CSV files too), the title and the group read and echoed, the input
// checked; then the counted part: initialisation, time marching, the final
// print and the plot frames. A halt ends the counted part with the exception
// that ends the run.
// prepare, when given, sets up the units and the run before anything is opened.
using TarvexPrepare = std::function<void(fio::Units&, tarvex::Run&)>;
Tally tarvexcases(std::string_view input, bool csv, const TarvexPrepare& prepare = {}) {
  using namespace tarvex;
  fio::Units u("tarvex");
  auto run = std::make_unique<Run>(u);
  run->csv = csv;
  if (prepare) prepare(u, *run);
  EXPECT_TRUE(u.open_old(uin, input));
  EXPECT_TRUE(u.open_replace(udbg, "tarvex.dbg"));
  EXPECT_TRUE(u.open_replace(uout, "tarvex.out"));
  EXPECT_TRUE(u.open_tape(utape7, "tarvex.f7"));
  EXPECT_TRUE(u.open_tape(utape8, "tarvex.f8"));
  EXPECT_TRUE(u.open_tape(utape9, "tarvex.f9"));
  EXPECT_TRUE(u.open_replace(ufig, "tarvex.fig"));
  EXPECT_TRUE(u.open_replace(ugnu1, "tarvex.gnu1"));
  EXPECT_TRUE(u.open_replace(ugnu2, "tarvex.gnu2"));
  EXPECT_TRUE(u.open_replace(ugnu3, "tarvex.gnu3"));
  if (csv) csvopen(*run);
  run->hold.tmin = 0;
  initializeinputquantities(run->in);
  run->in.dtmax = 2.0;
  const D2430 d2430(run->in, run->hold);
  const fio::Group group = d2430.group();
  char title[80];
  Tally tally;
  try {
    for (;;) {
      if (fio::read_status(u, uin, record_text, {fio::Ref::text(title, 80)}) < 0) break;
      if (fio::read_group(u, uin, group) < 0) break;
      ++run->ncase;
      if (run->watchers.caseread != nullptr) run->watchers.caseread(run->watchers.context, *run, group);
      fio::write_group(u, udbg, group);
      fio::write_list(u, uout, {std::string_view(title, 80)});
      checkinput(*run);
      Window w;
      caseinit(*run);
      timemarch(*run);
      zprint(*run);
      if (run->in.iplot != 0) plotoutput(*run);
      w.close();
      tally.add();
    }
  } catch (const fio::RunEnd& end) {
    counter.on = false;
    tally.add();
    tally.halted = true;
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(u.close_all(0), 0);
  return tally;
}

struct TarvexCase {
  const char* input;  // under the source tree
  int cases;
  bool halts;
};

class TarvexAllocation : public testing::TestWithParam<TarvexCase> {};

// With --csv the records of both CSV files are written at every print as well.
TEST_P(TarvexAllocation, NothingIsAllocatedWhileACaseComputes) {
  const TarvexCase& c = GetParam();
  const fs::path input = fs::path(SOURCE_DIR) / c.input;
  for (const bool csv : {false, true}) {
    SCOPED_TRACE(csv ? "with --csv" : "without --csv");
    Workdir work(input);
    const Tally t = tarvexcases(input.filename().string(), csv);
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
    }
  }
}

TEST_P(TarvexAllocation, NothingIsAllocatedWhileASizingSearchRunComputes) {
  const TarvexCase& c = GetParam();
  const fs::path input = fs::path(SOURCE_DIR) / c.input;
  Workdir work(input);
  // As a search run of a sizing makes it: on units that discard every file,
  // with the sizing's watchers on the run.
  tarvex::sizing::Watcher watcher;
  const Tally t = tarvexcases(input.filename().string(), false, [&](fio::Units& u, tarvex::Run& run) {
    u.set_discard();
    watcher.attach(run);
  });
  if (!t.halted) EXPECT_GT(watcher.steps, 0);
  EXPECT_EQ(t.units, c.cases);
  EXPECT_EQ(t.halted, c.halts);
  EXPECT_EQ(t.news, 0) << "operator new calls in " << c.input;
  EXPECT_EQ(t.mallocs, c.halts ? 1 : 0) << "malloc calls in " << c.input;
  // Nothing but the input in the working directory.
  int entries = 0;
  for (const auto& e : fs::directory_iterator(fs::current_path())) entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, TarvexAllocation,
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

// Two runs at once, set up as a batch sets them up (files in a directory of
// each run's, the console in memory, diagnostics collected, the status-line
// watcher on, the CSV files too): neither allocates while its cases compute.
void progresswatcher(void* context, const tarvex::Run& run) {
  cli::Progress& p = *static_cast<cli::Progress*>(context);
  p.ncase.store(run.ncase, std::memory_order_relaxed);
  p.tau.store(run.pk.tau, std::memory_order_relaxed);
  p.endtau.store(run.in.endtau, std::memory_order_relaxed);
}

TEST(BatchAllocation, NothingIsAllocatedWhileTheCasesOfTwoRunsComputeSideBySide) {
  const fs::path inputs[2] = {fs::path(SOURCE_DIR) / "examples/tarvex-plot/spherecone.in",
                              fs::path(SOURCE_DIR) / "examples/tarvex-twocases/arcjet.in"};
  const int cases[2] = {1, 2};
  TempDir dirs[2];
  Tally tallies[2];
  cli::Outcome outcomes[2];
  cli::Progress progress[2];
  std::thread runs[2];
  for (int i = 0; i < 2; ++i) {
    runs[i] = std::thread([&, i] {
      tallies[i] = tarvexcases(inputs[i].string(), true, [&, i](fio::Units& u, tarvex::Run& run) {
        cli::configure(u, cli::Job{inputs[i].string(), dirs[i].path().string(), true}, true, outcomes[i]);
        run.watchers = {&progress[i], progresswatcher};
      });
    });
  }
  for (std::thread& t : runs) t.join();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(tallies[i].units, cases[i]);
    EXPECT_FALSE(tallies[i].halted);
    EXPECT_EQ(tallies[i].news, 0) << "operator new calls in " << inputs[i];
    EXPECT_EQ(tallies[i].mallocs, 0) << "malloc calls in " << inputs[i];
    EXPECT_GT(progress[i].tau.load(), 0.0) << "the watcher saw no step";
    EXPECT_EQ(outcomes[i].diagnostics, "");
    EXPECT_GT(fs::file_size(dirs[i] / "tarvex.out"), 1000u);
    EXPECT_GT(fs::file_size(dirs[i] / "tarvex-field.csv"), 1000u);
  }
}

// ---------------------------------------------------------------- velmor

// Every station of the deck and of the decks it chains to, as the program reads
// them; only the solution of each station (with its printed output) is counted.
Tally velmorstations(std::string_view deck, bool csv, int& solved) {
  using namespace velmor;
  fio::Units u("velmor");
  auto run = std::make_unique<Run>(u);
  run->csv = csv;
  u.open_memory_in(5, std::string(deck) + "\n", "console");
  u.open_memory_out(6);
  Tally tally;
  solved = 0;
  try {
    startdeck(*run);
    for (;;) {
      ++run->cs.NSTA;
      pagestart(*run, run->cs.RUNTITLE);
      readstation(*run);
      Window w;
      solvestation(*run);
      if (csv) csvstation(*run);
      w.close();
      tally.add();
      if (run->sol.solved) ++solved;
      const std::int32_t next = run->st.NEXT;
      if (next == 1) continue;
      casetables(*run, false);
      if (next != -1) break;
      startdeck(*run);
    }
  } catch (const fio::RunEnd& end) {
    counter.on = false;
    ADD_FAILURE() << deck << ": the run ended with status " << end.status;
  }
  EXPECT_EQ(u.close_all(0), 0);
  return tally;
}

struct VelmorDeck {
  const char* deck;  // under the source tree; its directory holds the decks it chains to
  int stations;
  int solved;
};

class VelmorAllocation : public testing::TestWithParam<VelmorDeck> {};

// With --csv each station's records (and its printed points) are written too.
TEST_P(VelmorAllocation, NothingIsAllocatedWhileAStationIsSolved) {
  const VelmorDeck& d = GetParam();
  const fs::path deck = fs::path(SOURCE_DIR) / d.deck;
  for (const bool csv : {false, true}) {
    SCOPED_TRACE(csv ? "with --csv" : "without --csv");
    Workdir work(deck.parent_path());
    int solved = 0;
    const Tally t = velmorstations(deck.filename().string(), csv, solved);
    EXPECT_EQ(t.units, d.stations);
    EXPECT_EQ(solved, d.solved);
    EXPECT_EQ(t.news, 0) << "operator new calls in " << d.deck;
    EXPECT_EQ(t.mallocs, 0) << "malloc calls in " << d.deck;
    EXPECT_GT(fs::file_size("velmor.out"), 1000u);
    EXPECT_EQ(fs::exists("velmor-stations.csv"), csv);
    if (csv) {
      EXPECT_GT(fs::file_size("velmor-stations.csv"), 500u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Decks, VelmorAllocation,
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
