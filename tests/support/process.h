// Whole-run test helpers: run a program as a child process in a directory of its
// own, and compare the files it leaves there with expected files.
//
// The build defines TARVEX_EXE and VELMOR_EXE (paths of the programs) and
// TEST_DATA_DIR (tests/data in the source tree) for every test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

struct RunResult {
  std::string out;         // everything written to standard output
  std::string err;         // everything written to standard error
  int status = -1;         // exit status, or -1 when the child did not exit normally
  int signal = 0;          // the signal that ended the child, or 0
  bool timed_out = false;  // killed after the timeout
};

// Runs exe (no arguments) with dir as its working directory. input is the whole
// standard input; std::nullopt runs the child with standard input closed.
RunResult run_program(const fs::path& exe, const fs::path& dir, std::optional<std::string_view> input,
                      int timeout_seconds = 60);
// The same with command-line arguments.
RunResult run_program(const fs::path& exe, const fs::path& dir, std::optional<std::string_view> input,
                      const std::vector<std::string>& args, int timeout_seconds = 60);
// The same, with standard input closed, sending the child the signals one after
// another (POSIX only): each as soon as ready() holds (polled every few
// milliseconds; ready() gets how many signals were sent before).
RunResult run_program_signalled(const fs::path& exe, const fs::path& dir, const std::vector<std::string>& args,
                                const std::function<bool(int sent)>& ready, const std::vector<int>& signals,
                                int timeout_seconds = 60);
// The same with the file (or device, such as /dev/zero) input_file as standard
// input.
RunResult run_program_reading(const fs::path& exe, const fs::path& dir, const fs::path& input_file,
                              int timeout_seconds = 60);

// A fresh empty directory under the system temporary directory, removed with
// everything in it when the object goes out of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(std::string_view name) const { return path_ / name; }

 private:
  fs::path path_;
};

// The whole file as bytes; fails the current test (and returns "") when it
// cannot be read.
std::string read_file(const fs::path& file);
void write_file(const fs::path& file, std::string_view bytes);

// Every regular file of actual equals the file of the same name in expected,
// byte for byte, and both hold the same set of names. On a difference the
// message names each differing file and its first differing line.
::testing::AssertionResult same_files(const fs::path& actual, const fs::path& expected);

// The data of each record of an unformatted tape (4-byte little-endian byte
// counts before and after each record's data), walking the counts from the
// start; std::nullopt unless the walk ends exactly at the end of the bytes with
// every pair of counts equal.
std::optional<std::vector<std::string>> tape_records(std::string_view bytes);

// The text with the line ends of this build's text records: each line feed
// preceded by a carriage return where records end in CR LF.
std::string records(std::string_view text);

// One file against expected bytes, with the same kind of message.
::testing::AssertionResult same_text(std::string_view actual, std::string_view expected,
                                     std::string_view what = "text");

// A test name from a case's description ("linear inside" -> "linear_inside"),
// for the listing of value-parameterised tests.
std::string test_name(std::string_view what);

// The names in a directory (every kind of entry), sorted.
std::vector<std::string> names_in(const fs::path& dir);
// The folders in a directory, sorted: the fixtures of a whole-run test, each
// found where it lies, so that a new one cannot be skipped.
std::vector<std::string> folders_in(const fs::path& dir);

// Whether the environment says this is a CI run (CI set and not empty).
bool in_ci();

// This build runs under AddressSanitizer (whose programs need far more address
// space, and descriptors of their own for their checks).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool sanitized = true;
#else
inline constexpr bool sanitized = false;
#endif
#else
inline constexpr bool sanitized = false;
#endif

}  // namespace testsupport

// A test that needs a process bound by file permissions, run by one that is not
// (root): skipped, except in CI, where such a run is a set-up that never tests
// them (tests/unprivileged.sh runs them as an unprivileged user).
#define SKIP_OR_FAIL_WHEN_PRIVILEGED(privileged, why)                                                 \
  do {                                                                                                \
    if (privileged) {                                                                                 \
      if (::testsupport::in_ci()) FAIL() << why << "; CI must run this test as an unprivileged user"; \
      GTEST_SKIP() << why;                                                                            \
    }                                                                                                 \
  } while (false)
