// What a run keeps and what it touches, as whole programs: a run that its
// surroundings stop (a full file system, a file size limit, too few open
// files) leaves the complete files of an earlier run as they were and keeps
// its own as .partial files of whole records; nothing is removed but the
// programs' own names, never a file the run was refused to replace, never an
// input; an input named like a run's own file is refused; the prompted run
// takes the lock and keeps .partial files when it is interrupted; an
// interrupted --vtk run's series names its own frames; batch directories are
// told apart by identity; short dotfiles, FIFOs, a closed pipe and the file
// size limit end runs as what they are.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/cases.h"
#include "tests/support/process.h"

namespace {

namespace ts = testsupport;
namespace fs = std::filesystem;

const fs::path source = fs::path(TEST_DATA_DIR) / ".." / "..";
const fs::path data = TEST_DATA_DIR;
const fs::path blunt = source / "examples/tarvex-blunt/blunt.in";
const fs::path diffuser = source / "examples/velmor-exhaust-diffuser/diffuser.dat";

const std::vector<std::string> run_files{"tarvex.dbg",  "tarvex.f7",   "tarvex.f8",   "tarvex.f9", "tarvex.fig",
                                         "tarvex.gnu1", "tarvex.gnu2", "tarvex.gnu3", "tarvex.out"};

// Every regular file of a directory with its bytes.
std::map<std::string, std::string> files_of(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files[e.path().filename().string()] = ts::read_file(e.path());
  return files;
}

// The files of before are in dir, byte for byte.
void expect_kept(const std::map<std::string, std::string>& before, const fs::path& dir) {
  for (const auto& [name, bytes] : before) {
    ASSERT_TRUE(fs::is_regular_file(dir / name)) << name << " is gone";
    EXPECT_TRUE(bytes == ts::read_file(dir / name)) << name << " changed";
  }
}

// The .partial files of dir hold whole records (text ends with a line feed,
// tapes are readable to their end), and no temporary file is left.
void expect_whole_partial_files(const fs::path& dir) {
  for (const std::string& name : ts::names_in(dir)) {
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    if (!name.ends_with(".partial")) continue;
    const std::string bytes = ts::read_file(dir / name);
    if (name.starts_with("tarvex.f")) {
      EXPECT_TRUE(ts::tape_records(bytes).has_value()) << name << " is not readable to its end";
    } else if (!bytes.empty()) {
      EXPECT_EQ(bytes.back(), '\n') << name << " ends inside a record";
    }
  }
}

// A file of the run in dir, under its temporary name, has grown past nothing.
bool staged(const fs::path& dir, const std::string& name) {
  std::string start(1, '.');
  start.append(name).push_back('.');
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().filename().string().starts_with(start) && e.file_size(ec) > 0) return true;
  return false;
}

std::string sh(const fs::path& exe) { return exe.string(); }

// A tarvex case that marches for minutes, printing at every column step.
std::string endless() { return benchcases::tarvexinput(0.01, 1e6); }

// ---------------------------------------------------------------- stopped by the surroundings

// Runs script in a mount namespace of its own with a 400 KiB file system
// mounted on M (root, or a user namespace where the system allows it);
// nullopt when no such namespace can be made here.
std::optional<ts::RunResult> on_small_file_system(const fs::path& dir, const std::string& script) {
  const std::string inner = "mkdir -p M && mount -t tmpfs -o size=400k tmpfs M && " + script;
  for (const char* how : {"-m", "-rm"}) {
    ts::RunResult probe = ts::run_program("/bin/sh", dir, std::nullopt,
                                          {"-c", std::string("unshare ") + how +
                                                     " sh -c 'mkdir -p P && mount -t tmpfs "
                                                     "-o size=4k tmpfs P && umount P' 2>/dev/null"});
    fs::remove(dir / "P");
    if (probe.status != 0) continue;
    return ts::run_program("/bin/sh", dir, std::nullopt,
                           {"-c", std::string("exec unshare ") + how + " sh -c '" + inner + "'"});
  }
  return std::nullopt;
}

// A second run into a full file system fails with one line that names its
// input and the file, and the earlier run's files stay whole (they were cut
// or emptied before).
TEST(Stopped, AFullFileSystemLeavesTheEarlierFilesWhole) {
  ts::TempDir work;
  fs::copy_file(blunt, work / "blunt.in");
  const std::string t = sh(TARVEX_EXE);
  const auto r = on_small_file_system(
      work.path(), t + " -q -o M/d blunt.in && mkdir first && cp -p M/d/* first/ && { " + t +
                       " -q -o M/d blunt.in; echo $? >status; } && mkdir after && cp -p M/d/* after/");
  if (!r) GTEST_SKIP() << "no mount namespace can be made here";
  ASSERT_EQ(r->status, 0) << r->err;
  EXPECT_EQ(ts::read_file(work / "status"), "2\n");
  EXPECT_EQ(r->err, "tarvex: blunt.in: cannot write M/d/tarvex.dbg: No space left on device\n");
  const auto first = files_of(work / "first");
  EXPECT_EQ(first.size(), run_files.size());
  expect_kept(first, work / "after");
  EXPECT_TRUE(fs::is_regular_file(work / "after/tarvex.dbg.partial"));
  expect_whole_partial_files(work / "after");
}

// The same under a limit of the shell on the size of a file (SIGXFSZ is
// ignored: the write fails, the run says so).
TEST(Stopped, AFileSizeLimitLeavesTheEarlierFilesWhole) {
  ts::TempDir work;
  fs::copy_file(blunt, work / "blunt.in");
  ASSERT_EQ(ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "blunt.in"}).status, 0);
  const auto before = files_of(work.path());
  const ts::RunResult r = ts::run_program("/bin/sh", work.path(), std::nullopt,
                                          {"-c", "ulimit -f 100 && exec " + sh(TARVEX_EXE) + " -q blunt.in"});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tarvex: blunt.in: cannot write tarvex.dbg: File too large\n");
  expect_kept(before, work.path());
  EXPECT_TRUE(fs::is_regular_file(work / "tarvex.dbg.partial"));
  expect_whole_partial_files(work.path());
}

// Too few open files for --csv: the run fails, and the earlier run's files,
// its CSV files among them, stay as they were.
TEST(Stopped, TooFewOpenFilesLeaveTheEarlierFilesWhole) {
  if (ts::sanitized) GTEST_SKIP() << "a sanitized build checks its memory through descriptors of its own";
  ts::TempDir work;
  fs::copy_file(blunt, work / "blunt.in");
  ASSERT_EQ(ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "--csv", "blunt.in"}).status, 0);
  const auto before = files_of(work.path());
  ASSERT_EQ(before.count("tarvex-history.csv"), 1u);
  const ts::RunResult r = ts::run_program("/bin/sh", work.path(), std::nullopt,
                                          {"-c", "ulimit -n 16 && exec " + sh(TARVEX_EXE) + " -q --csv blunt.in"});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.starts_with("tarvex: blunt.in: cannot create tarvex") &&
              r.err.ends_with(": Too many open files\n") && std::count(r.err.begin(), r.err.end(), '\n') == 1)
      << r.err;
  expect_kept(before, work.path());
  expect_whole_partial_files(work.path());
}

// A deck chained by NEXT -1 that is the run's own report under another name:
// refused, and the report of the earlier run stays as it was.
TEST(Stopped, AChainedDeckThatIsTheReportIsRefusedAndTheReportKept) {
  ts::TempDir work;
  const fs::path chained = data / "velmor-decks/chained-decks/deck";
  fs::copy_file(chained / "first.dat", work / "first.dat");
  fs::copy_file(chained / "second.dat", work / "second.dat");
  ASSERT_EQ(ts::run_program(VELMOR_EXE, work.path(), std::nullopt, {"-q", "first.dat"}).status, 0);
  const std::string report = ts::read_file(work / "velmor.out");
  fs::remove(work / "second.dat");
  fs::create_symlink("velmor.out", work / "second.dat");
  const ts::RunResult r = ts::run_program(VELMOR_EXE, work.path(), std::nullopt, {"-q", "first.dat"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "velmor: first.dat: the input second.dat is velmor.out, a file this run writes\n");
  EXPECT_EQ(ts::read_file(work / "velmor.out"), report);
  expect_whole_partial_files(work.path());
}

// ---------------------------------------------------------------- what a run touches

// Whether this process may write into a file that grants it no write (root may).
bool writes_anything(const fs::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "ab");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

// A run file that may not be replaced: the run fails, and neither it nor the
// other files of the earlier run are removed.
TEST(Touched, AWriteProtectedRunFileIsNeitherReplacedNorRemoved) {
  ts::TempDir work;
  fs::copy_file(source / "examples/tarvex-plot/spherecone.in", work / "case.in");
  ASSERT_EQ(ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "case.in"}).status, 0);
  fs::permissions(work / "tarvex.fig", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  SKIP_OR_FAIL_WHEN_PRIVILEGED(writes_anything(work / "tarvex.fig"), "this process may write any file (root)");
  const auto before = files_of(work.path());
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "case.in"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tarvex: case.in: cannot create tarvex.fig: Permission denied\n");
  expect_kept(before, work.path());
  // velmor: the report's own message ends the run, which puts its files in
  // place; the report it may not replace stays.
  fs::copy_file(diffuser, work / "duct.dat");
  ASSERT_EQ(ts::run_program(VELMOR_EXE, work.path(), std::nullopt, {"-q", "--csv", "duct.dat"}).status, 0);
  fs::permissions(work / "velmor.out", fs::perms::owner_read);
  const std::string report = ts::read_file(work / "velmor.out");
  const ts::RunResult v = ts::run_program(VELMOR_EXE, work.path(), std::nullopt, {"-q", "duct.dat"});
  EXPECT_EQ(v.status, 2);
  EXPECT_EQ(v.err, "velmor: duct.dat: FATAL ERROR! Unable to open velmor.out\n");
  EXPECT_EQ(ts::read_file(work / "velmor.out"), report);
  fs::permissions(work / "tarvex.fig", fs::perms::owner_all);
  fs::permissions(work / "velmor.out", fs::perms::owner_all);
}

// An input named like a file that the run may make, rename or remove is
// refused before anything is made; a name that is none of them (the lock file
// of older versions) is an input like any other.
TEST(Touched, InputsNamedLikeTheRunsOwnFilesAreRefused) {
  struct Named {
    const char* exe;
    const char* program;
    fs::path input;
    const char* name;
    bool refused;
  };
  const Named cases[] = {
      {TARVEX_EXE, "tarvex", blunt, "tarvex.out.partial", true},
      {TARVEX_EXE, "tarvex", blunt, ".tarvex.out.1.tmp", true},
      {TARVEX_EXE, "tarvex", blunt, "tarvex-field-0001.partial.vtu", true},
      {TARVEX_EXE, "tarvex", blunt, ".tarvex.lock", false},
      {VELMOR_EXE, "velmor", diffuser, "velmor.out.partial", true},
      {VELMOR_EXE, "velmor", diffuser, ".velmor.out.1.tmp", true},
      {VELMOR_EXE, "velmor", diffuser, ".velmor.lock", false},
  };
  for (const Named& c : cases) {
    SCOPED_TRACE(c.name);
    ts::TempDir work;
    fs::copy_file(c.input, work / c.name);
    const std::string bytes = ts::read_file(work / c.name);
    const ts::RunResult r = ts::run_program(c.exe, work.path(), std::nullopt, {"-q", c.name});
    EXPECT_EQ(ts::read_file(work / c.name), bytes);
    if (c.refused) {
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err, std::string(c.program) + ": " + c.name + ": the input " + c.name + " is " + c.name +
                           ", a file this run writes\n");
      EXPECT_EQ(ts::names_in(work.path()), std::vector<std::string>{c.name});
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
    }
  }
}

// The frames of the series are tarvex-field-NNNN.vtu with four digits or
// more: a file that only looks like one stays.
TEST(Touched, FilesThatAreNotTheProgramsOwnStay) {
  ts::TempDir work;
  fs::copy_file(blunt, work / "blunt.in");
  const std::vector<std::string> users{"tarvex-field-final-results.vtu",
                                       "tarvex-field-12.vtu",
                                       "tarvex-surface-0001a.vtu",
                                       "tarvex.out.old",
                                       ".a",
                                       ".ab",
                                       ".abc",
                                       ".tmp"};
  for (const std::string& name : users) ts::write_file(work / name, "the user's\n");
  ts::write_file(work / "tarvex-field-99999.vtu", "an earlier run's frame\n");
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "--vtk", "blunt.in"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const std::string& name : users) EXPECT_EQ(ts::read_file(work / name), "the user's\n") << name;
  EXPECT_FALSE(fs::exists(work / "tarvex-field-99999.vtu"));
}

// ---------------------------------------------------------------- the prompted run

// A prompted run of a long case in dir, its name piped in.
std::vector<std::string> prompted(const fs::path& dir, const std::string& input) {
  ts::write_file(dir / "answer", input + "\n");
  return {"-c", "exec " + sh(TARVEX_EXE) + " <answer"};
}

TEST(PromptedRun, TakesTheLockOfItsDirectory) {
  ts::TempDir work;
  ts::write_file(work / "long.in", benchcases::tarvexinput(0.01, 120.0));
  fs::copy_file(blunt, work / "blunt.in");
  ts::RunResult named;
  bool tried = false;
  const ts::RunResult r =
      ts::run_program_signalled("/bin/sh", work.path(), prompted(work.path(), "long.in"),
                                [&](int) {
                                  if (!staged(work.path(), "tarvex.out")) return false;
                                  named = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "blunt.in"});
                                  tried = true;
                                  return true;
                                },
                                {0});
  ASSERT_TRUE(tried) << "the prompted run ended before its report grew";
  EXPECT_EQ(named.status, 2);
  EXPECT_EQ(named.err, "tarvex: blunt.in: . is in use by another run\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const std::string& f : run_files) EXPECT_TRUE(fs::is_regular_file(work / f)) << f;
  expect_whole_partial_files(work.path());
}

TEST(PromptedRun, AnInterruptKeepsPartialFilesAndEndsByTheSignal) {
  ts::TempDir work;
  fs::copy_file(blunt, work / "blunt.in");
  ASSERT_EQ(ts::run_program(TARVEX_EXE, work.path(), std::string_view("blunt.in\n")).status, 0);
  const auto before = files_of(work.path());
  ts::write_file(work / "long.in", endless());
  const ts::RunResult r = ts::run_program_signalled("/bin/sh", work.path(), prompted(work.path(), "long.in"),
                                                    [&](int) { return staged(work.path(), "tarvex.out"); }, {SIGINT});
  EXPECT_EQ(r.signal, SIGINT);  // as it always ended on Ctrl-C
  EXPECT_EQ(r.err, "");
  expect_kept(before, work.path());
  for (const std::string& f : run_files) EXPECT_TRUE(fs::is_regular_file(work / (f + ".partial"))) << f;
  expect_whole_partial_files(work.path());
}

// ---------------------------------------------------------------- an interrupted --vtk run

// The frames that a series file names, in order.
std::vector<std::string> frames_of(const fs::path& series) {
  std::vector<std::string> frames;
  const std::string text = ts::read_file(series);
  constexpr std::string_view file = " file=\"";
  for (std::size_t at = text.find(file); at != std::string::npos; at = text.find(file, at)) {
    at += file.size();
    const std::size_t end = text.find('"', at);
    frames.push_back(text.substr(at, end - at));
  }
  return frames;
}

void expect_own_frames(const fs::path& dir, const std::string& series, const std::string& frame_start) {
  const std::vector<std::string> frames = frames_of(dir / (series + ".partial"));
  ASSERT_FALSE(frames.empty());
  std::size_t on_disk = 0;
  for (const std::string& name : ts::names_in(dir))
    if (name.starts_with(frame_start) && name.ends_with(".partial.vtu")) ++on_disk;
  EXPECT_EQ(frames.size(), on_disk) << "every kept frame is in the series";
  for (const std::string& f : frames) {
    EXPECT_TRUE(f.ends_with(".partial.vtu")) << f << " is not a frame of this run";
    const std::string text = ts::read_file(dir / f);
    EXPECT_NE(text.find("</VTKFile>"), std::string::npos) << f;
  }
  const std::string text = ts::read_file(dir / (series + ".partial"));
  EXPECT_TRUE(text.ends_with(ts::records("</VTKFile>\n"))) << series << ".partial is not whole";
}

TEST(InterruptedVtk, TheSeriesNamesItsOwnPartialFrames) {
  ts::TempDir work;
  ts::write_file(work / "short.in", benchcases::tarvexinput(0.01, 0.05));
  ASSERT_EQ(ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "--vtk", "short.in"}).status, 0);
  const auto before = files_of(work.path());
  ASSERT_TRUE(before.count("tarvex-field-0001.vtu"));
  ts::write_file(work / "long.in", endless());
  const ts::RunResult r =
      ts::run_program_signalled(TARVEX_EXE, work.path(), {"-q", "--vtk", "--no-debug-log", "long.in"},
                                [&](int) { return staged(work.path(), "tarvex-field-0008.vtu"); }, {SIGINT});
  EXPECT_EQ(r.status, 130) << r.err;
  expect_kept(before, work.path());
  expect_own_frames(work.path(), "tarvex-field.pvd", "tarvex-");
  expect_whole_partial_files(work.path());
}

TEST(InterruptedVtk, TheBlocksNameTheirOwnPartialCases) {
  ts::TempDir work;
  ts::write_file(work / "short.dat", benchcases::velmordeck(2));
  ASSERT_EQ(ts::run_program(VELMOR_EXE, work.path(), std::nullopt, {"-q", "--vtk", "short.dat"}).status, 0);
  const auto before = files_of(work.path());
  ts::write_file(work / "long.dat", benchcases::velmordeck(300));
  const ts::RunResult r =
      ts::run_program_signalled(VELMOR_EXE, work.path(), {"-q", "--vtk", "long.dat"},
                                [&](int) { return staged(work.path(), "velmor-case-0003.vtu"); }, {SIGTERM});
  EXPECT_EQ(r.status, 143) << r.err;
  expect_kept(before, work.path());
  expect_own_frames(work.path(), "velmor.vtm", "velmor-case-");
}

// ---------------------------------------------------------------- batches

// Two names of one directory (a link) or names that differ in letter case
// beyond ASCII: the batch is refused before any run.
TEST(BatchDirectories, OneDirectoryUnderTwoNamesIsRefused) {
  ts::TempDir work;
  fs::copy_file(blunt, work / "a.in");
  fs::copy_file(blunt, work / "b.in");
  fs::create_directories(work / "r/a");
  fs::create_directory_symlink("a", work / "r/b");
  const ts::RunResult r =
      ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "-o", "r", "-j", "1", "a.in", "b.in"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tarvex: the inputs a.in and b.in would share the directory r/a (r/b is the same directory)\n");
  EXPECT_TRUE(fs::is_empty(work / "r/a"));
  fs::copy_file(blunt, work / "\xc3\x89.in");  // É
  fs::copy_file(blunt, work / "\xc3\xa9.in");  // é
  const ts::RunResult c =
      ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "-o", "s", "\xc3\x89.in", "\xc3\xa9.in"});
  EXPECT_EQ(c.status, 2);
  EXPECT_EQ(c.err, "tarvex: the inputs \xc3\x89.in and \xc3\xa9.in would share the directory s/\xc3\xa9\n");
}

// A batch interrupted while its first run runs: the runs that never start
// make nothing, not even their directories.
TEST(BatchDirectories, RunsThatNeverStartMakeNothing) {
  ts::TempDir work;
  ts::write_file(work / "l1.in", endless());
  fs::copy_file(blunt, work / "l2.in");
  fs::copy_file(blunt, work / "l3.in");
  const ts::RunResult r = ts::run_program_signalled(
      TARVEX_EXE, work.path(), {"-q", "--no-debug-log", "-j", "1", "-o", "runs", "l1.in", "l2.in", "l3.in"},
      [&](int) { return fs::exists(work / "runs/l1") && staged(work / "runs/l1", "tarvex.out"); }, {SIGINT});
  EXPECT_EQ(r.status, 130);
  EXPECT_NE(r.err.find("tarvex: l2.in: not started\n"), std::string::npos) << r.err;
  EXPECT_EQ(ts::names_in(work / "runs"), std::vector<std::string>{"l1"});
}

// ---------------------------------------------------------------- endings

// Dotfiles of two and three characters in the run's directory are nothing of
// the run's: it ends as asked.
TEST(Endings, ShortDotfilesAreNothingOfTheRuns) {
  ts::TempDir work;
  fs::copy_file(blunt, work / "blunt.in");
  for (const char* name : {".a", ".ab", ".abc"}) ts::write_file(work / name, "");
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "blunt.in"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

void make_fifo(const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path; }

// A signal while the run waits for a FIFO (its input, or a file of its own)
// is an interrupt: status 128 + the signal, its files kept as .partial files.
TEST(Endings, ASignalWhileTheRunWaitsForAFifoIsAnInterrupt) {
  {
    ts::TempDir work;
    make_fifo(work / "fifo.in");
    const auto t0 = std::chrono::steady_clock::now();
    const ts::RunResult r = ts::run_program_signalled(
        TARVEX_EXE, work.path(), {"-q", "fifo.in"},
        [&](int) { return std::chrono::steady_clock::now() - t0 > std::chrono::milliseconds(300); }, {SIGINT});
    EXPECT_EQ(r.status, 130);
    EXPECT_EQ(r.err, "tarvex: fifo.in: interrupted before its first case; the results so far are in *.partial\n");
    EXPECT_EQ(ts::names_in(work.path()), std::vector<std::string>{"fifo.in"});
  }
  {
    ts::TempDir work;
    fs::copy_file(blunt, work / "blunt.in");
    make_fifo(work / "tarvex.fig");
    const auto t0 = std::chrono::steady_clock::now();
    const ts::RunResult r = ts::run_program_signalled(
        TARVEX_EXE, work.path(), {"-q", "blunt.in"},
        [&](int) { return std::chrono::steady_clock::now() - t0 > std::chrono::milliseconds(300); }, {SIGTERM});
    EXPECT_EQ(r.status, 143);
    EXPECT_EQ(r.err, "tarvex: blunt.in: interrupted before its first case; the results so far are in *.partial\n");
    for (const std::string& f : run_files) EXPECT_FALSE(fs::is_regular_file(work / f)) << f;
    EXPECT_TRUE(fs::is_regular_file(work / "tarvex.dbg.partial"));
    expect_whole_partial_files(work.path());
  }
  // A batch whose runs all wait for their FIFO inputs takes the first signal.
  {
    ts::TempDir work;
    for (const char* name : {"f1.in", "f2.in", "f3.in"}) make_fifo(work / name);
    const auto t0 = std::chrono::steady_clock::now();
    const ts::RunResult r = ts::run_program_signalled(
        TARVEX_EXE, work.path(), {"-q", "-j", "2", "-o", "runs", "f1.in", "f2.in", "f3.in"},
        [&](int) { return std::chrono::steady_clock::now() - t0 > std::chrono::milliseconds(300); }, {SIGINT}, 20);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 130);
    for (const char* input : {"f1.in", "f2.in"})
      EXPECT_NE(r.err.find(std::string("tarvex: ") + input + ": interrupted (status 130)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("tarvex: f3.in: not started\n"), std::string::npos) << r.err;
  }
}

// Standard output closed by its reader (| head -1): the batch does all its
// runs and says how each ended; the text it could not write makes status 2.
TEST(Endings, AClosedPipeIsAFailureToWriteNotTheEndOfTheBatch) {
  ts::TempDir work;
  for (const char* name : {"a.in", "b.in", "c.in"}) fs::copy_file(blunt, work / name);
  const ts::RunResult r = ts::run_program(
      "/bin/sh", work.path(), std::nullopt,
      {"-c", "{ " + sh(TARVEX_EXE) + " -q -j 1 -o runs a.in b.in c.in 2>err; echo $? >status; } | head -1"});
  EXPECT_EQ(r.out, ts::records(" Reading from a.in\n"));
  EXPECT_EQ(ts::read_file(work / "status"), "2\n");
  const std::string err = ts::read_file(work / "err");
  EXPECT_NE(err.find("tarvex: cannot write to standard output: Broken pipe\n"), std::string::npos) << err;
  for (const char* input : {"a", "b", "c"}) {
    EXPECT_NE(err.find(std::string("tarvex: ") + input + ".in: ended (status 0), files in runs/" + input + "\n"),
              std::string::npos)
        << err;
    for (const std::string& f : run_files) EXPECT_TRUE(fs::is_regular_file(work / "runs" / input / f)) << f;
    expect_whole_partial_files(work / "runs" / input);
  }
}

// ---------------------------------------------------------------- lines

// A name with control characters is shown escaped: a newline cannot split a
// line, an escape sequence cannot reach the terminal.
TEST(Lines, ControlCharactersInNamesAreShownEscaped) {
  ts::TempDir work;
  fs::copy_file(blunt, work / "a\nb.in");
  fs::copy_file(blunt, work / "c\x1b[31m.in");
  const ts::RunResult r =
      ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "-o", "runs", "a\nb.in", "c\x1b[31m.in"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "tarvex: a\\nb.in: ended (status 0), files in runs/a\\nb\n"
            "tarvex: c\\033[31m.in: ended (status 0), files in runs/c\\033[31m\n");
  const ts::RunResult missing = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "x\ny.in"});
  EXPECT_EQ(missing.err, "tarvex: cannot open the input x\\ny.in: no such file\n");
}

TEST(Lines, AnEmptyNumberOfRunsIsRefused) {
  ts::TempDir work;
  fs::copy_file(blunt, work / "blunt.in");
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "-j", "", "blunt.in"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tarvex: -j:  is not a number of runs (1 to 4096)\n");
  EXPECT_EQ(ts::names_in(work.path()), std::vector<std::string>{"blunt.in"});
}

TEST(Lines, HelpAndVersionThatCannotBeWrittenGiveStatus2) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ts::TempDir work;
  for (const char* program : {TARVEX_EXE, VELMOR_EXE})
    for (const char* option : {"--help", "--version"}) {
      SCOPED_TRACE(std::string(program) + " " + option);
      const ts::RunResult r =
          ts::run_program("/bin/sh", work.path(), std::nullopt, {"-c", sh(program) + " " + option + " >/dev/full"});
      EXPECT_EQ(r.status, 2);
      EXPECT_NE(r.err.find(": No space left on device\n"), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// A run directory that this user may write but not read cannot be locked: the
// line names the input.
TEST(Lines, ADirectoryThatCannotBeLockedNamesTheInput) {
  ts::TempDir work;
  fs::copy_file(blunt, work / "a.in");
  fs::copy_file(blunt, work / "b.in");
  fs::create_directories(work / "r/b");
  fs::permissions(work / "r/b", fs::perms::owner_write | fs::perms::owner_exec);
  std::error_code unreadable;
  fs::directory_iterator(work / "r/b", unreadable);
  SKIP_OR_FAIL_WHEN_PRIVILEGED(!unreadable, "this process may read any directory (root)");
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "-o", "r", "a.in", "b.in"});
  fs::permissions(work / "r/b", fs::perms::owner_all);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("tarvex: b.in: cannot lock r/b: Permission denied\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("tarvex: b.in: failed (status 2), files in r/b\n"), std::string::npos) << r.err;
  EXPECT_TRUE(ts::names_in(work / "r/b").empty());
}

}  // namespace

#endif
