/*
 * Runs a program as a child process, hands back its output and the way it ended, and gives tests
 * the helpers to prepare and compare files. On POSIX systems the public run functions differ in
 * how they set up standard input and then meet in one fork-and-poll loop; on Windows they end in a
 * command line for the interpreter, with the streams in a temporary directory. Trouble with the
 * set-up is recorded as a test failure and a result still comes back. Both text comparisons
 * describe a mismatch through the same search for the first differing line.
 */
#include "tests/support/process.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "format/units.h"
#endif

namespace testsupport {

namespace {

// The standard streams of the child go through anonymous temporary files, so
// no pipe can fill up and block either side.
std::string slurp(std::FILE* f) {
  std::string s;
  // The child wrote through a duplicate of this descriptor and so moved the shared file position
  // to the end; without the rewind nothing would be read.
  std::rewind(f);
  char buf[8192];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  return s;
}

// Line number (from 1) and text of the first line where a and b differ.
void first_difference(std::string_view a, std::string_view b, std::ostream& msg) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  std::size_t start = a.substr(0, at).rfind('\n');
  start = start == std::string_view::npos ? 0 : start + 1;
  int line = 1 + static_cast<int>(std::count(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
  auto line_at = [start](std::string_view s) {
    // One text can stop where the other goes on: "a\n" against "a\nb\n" has start 2, the size of
    // the first.
    if (start >= s.size()) return std::string("<end of file>");
    std::size_t end = s.find('\n', start);
    std::string_view l = s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::string quoted(1, '"');
    quoted.append(l).append(1, '"');
    // Tells "ab" from "ab\n", which would look the same in quotes.
    if (end == std::string_view::npos) quoted.append(" (no line feed)");
    return quoted;
  };
  msg << "  line " << line << ", column " << (at - start + 1) << "\n"
      << "    actual:   " << line_at(a) << "\n"
      << "    expected: " << line_at(b) << "\n";
}

std::set<std::string> file_names(const fs::path& dir) {
  std::set<std::string> names;
  // With an error code, a folder that cannot be opened gives an empty set instead of an exception.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file()) names.insert(e.path().filename().string());
  return names;
}

}  // namespace

RunResult run_program(const fs::path& exe, const fs::path& dir, std::optional<std::string_view> input,
                      int timeout_seconds) {
  // Five arguments fit just the overload with an argument list, so the braces mean an empty list
  // and the call does not come back here.
  return run_program(exe, dir, input, {}, timeout_seconds);
}

#ifndef _WIN32

namespace {

// Runs exe with in (a descriptor, or -1 for standard input closed) as its
// standard input.
RunResult run_child(const fs::path& exe, const fs::path& dir, int in, const std::vector<std::string>& args,
                    int timeout_seconds, const std::function<bool(int)>& ready = {},
                    const std::vector<int>& signals = {}) {
  RunResult r;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  if (out == nullptr || err == nullptr) {
    ADD_FAILURE() << "cannot create temporary files for " << exe;
    if (out != nullptr) std::fclose(out);
    if (err != nullptr) std::fclose(err);
    return r;
  }
  // The pointers still belong to exe and args, which outlive the call. execv takes pointers to
  // non-const characters but leaves the text alone, and it needs the null pointer at the end.
  std::vector<char*> argv{const_cast<char*>(exe.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Writes out pending output before the fork, so that the child's copy of the buffers holds none
  // of it.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (in >= 0) {
      dup2(in, 0);
    } else {
      close(0);
    }
    dup2(fileno(out), 1);
    dup2(fileno(err), 2);
    // The directory changes before execv, so a relative exe is looked up from dir. _exit leaves
    // without running the test process's exit handlers in the child; the caller sees 126 or 127 as
    // the status.
    if (chdir(dir.c_str()) != 0) _exit(126);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  if (pid < 0) {
    ADD_FAILURE() << "fork failed for " << exe;
  } else {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int ws = 0;
    std::size_t sent = 0;
    for (;;) {
      // At most one signal goes out per pass. ready is not called once all are sent, so its empty
      // default is never used. The child has not been waited for yet, so pid still names it even
      // if it has just ended.
      if (sent < signals.size() && ready(static_cast<int>(sent))) kill(pid, signals[sent++]);
      pid_t w = waitpid(pid, &ws, WNOHANG);
      if (w == pid) break;
      if (w < 0) {
        ADD_FAILURE() << "waitpid failed for " << exe;
        break;
      }
      // Checked after waitpid, so a child that ended during the last sleep does not count as late.
      // SIGKILL cannot be caught, which lets the second waitpid block until the child is gone.
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &ws, 0);
        r.timed_out = true;
        ADD_FAILURE() << exe << " killed after " << timeout_seconds << " s";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // An exit with 3 gives status 3 and signal 0; an end by SIGTERM leaves status at -1 and sets
    // signal.
    if (WIFEXITED(ws)) r.status = WEXITSTATUS(ws);
    if (WIFSIGNALED(ws)) r.signal = WTERMSIG(ws);
  }
  r.out = slurp(out);
  r.err = slurp(err);
  std::fclose(out);
  std::fclose(err);
  return r;
}

}  // namespace

RunResult run_program(const fs::path& exe, const fs::path& dir, std::optional<std::string_view> input,
                      const std::vector<std::string>& args, int timeout_seconds) {
  // No input and empty input differ: std::nullopt closes the stream, while an empty string gives
  // an open file that is at its end.
  if (!input) return run_child(exe, dir, -1, args, timeout_seconds);
  std::FILE* in = std::tmpfile();
  if (in == nullptr) {
    ADD_FAILURE() << "cannot create a temporary file for the input of " << exe;
    return {};
  }
  std::fwrite(input->data(), 1, input->size(), in);
  // The child reads the descriptor, not this stdio buffer, so the bytes must be flushed first. It
  // also shares the file position, which must go back to 0 or it would find the end at once.
  std::fflush(in);
  lseek(fileno(in), 0, SEEK_SET);
  RunResult r = run_child(exe, dir, fileno(in), args, timeout_seconds);
  std::fclose(in);
  return r;
}

RunResult run_program_signalled(const fs::path& exe, const fs::path& dir, const std::vector<std::string>& args,
                                const std::function<bool(int sent)>& ready, const std::vector<int>& signals,
                                int timeout_seconds) {
  return run_child(exe, dir, -1, args, timeout_seconds, ready, signals);
}

RunResult run_program_reading(const fs::path& exe, const fs::path& dir, const fs::path& input_file,
                              int timeout_seconds) {
  // Opened here, so a relative input_file is resolved from the test's own directory, not from dir.
  int in = open(input_file.c_str(), O_RDONLY);
  if (in < 0) {
    ADD_FAILURE() << "cannot open " << input_file << " as the input of " << exe;
    return {};
  }
  RunResult r = run_child(exe, dir, in, {}, timeout_seconds);
  close(in);
  return r;
}

TempDir::TempDir() {
  // mkdtemp writes the final name over the X characters in place, so path_ is taken from tmpl
  // afterwards.
  std::string tmpl = (fs::temp_directory_path() / "fio-test-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "cannot create a temporary directory";
  path_ = tmpl;
}

#else  // Windows: through the command interpreter, without a timeout.

RunResult run_program(const fs::path& exe, const fs::path& dir, std::optional<std::string_view> input,
                      const std::vector<std::string>& args, int /*timeout_seconds*/) {
  RunResult r;
  TempDir io;
  if (input) write_file(io / "stdin", *input);
  std::string line;
  for (const std::string& a : args) line += " \"" + a + "\"";
  std::string cmd = "cd /d \"" + dir.string() + "\" && \"" + exe.string() + "\"" + line + " <" +
                    (input ? "\"" + (io / "stdin").string() + "\"" : std::string("NUL")) + " >\"" +
                    (io / "stdout").string() + "\" 2>\"" + (io / "stderr").string() + "\"";
  // The interpreter strips the outer pair of quotes, which keeps those around the paths. No signal
  // or timeout is reported on this path.
  r.status = std::system(("\"" + cmd + "\"").c_str());
  r.out = read_file(io / "stdout");
  r.err = read_file(io / "stderr");
  return r;
}

RunResult run_program_signalled(const fs::path& exe, const fs::path& dir, const std::vector<std::string>& args,
                                const std::function<bool(int sent)>&, const std::vector<int>&, int timeout_seconds) {
  ADD_FAILURE() << "signals are sent on POSIX systems only";
  return run_program(exe, dir, std::nullopt, args, timeout_seconds);
}

RunResult run_program_reading(const fs::path& exe, const fs::path& dir, const fs::path& input_file,
                              int timeout_seconds) {
  // The string from read_file lives until the call returns, so the view passed on stays valid.
  return run_program(exe, dir, read_file(input_file), timeout_seconds);
}

TempDir::TempDir() {
  static int serial = 0;
  for (;;) {
    path_ = fs::temp_directory_path() / ("fio-test-" + std::to_string(std::rand()) + "-" + std::to_string(++serial));
    // create_directory returns false for a name that already exists; the next try has a new
    // serial.
    if (fs::create_directory(path_)) break;
  }
}

#endif

TempDir::~TempDir() {
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

std::string read_file(const fs::path& file) {
  // Binary mode keeps CR LF as it is, which the byte-for-byte comparisons need.
  std::ifstream f(file, std::ios::binary);
  if (!f) {
    ADD_FAILURE() << "cannot read " << file;
    return {};
  }
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void write_file(const fs::path& file, std::string_view bytes) {
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // One check covers a failed open too, since writing to an unopened stream leaves it in a failed
  // state.
  if (!f) ADD_FAILURE() << "cannot write " << file;
}

::testing::AssertionResult same_text(std::string_view actual, std::string_view expected, std::string_view what) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::ostringstream msg;
  msg << what << " differs (" << actual.size() << " bytes, expected " << expected.size() << "):\n";
  first_difference(actual, expected, msg);
  return ::testing::AssertionFailure() << msg.str();
}

::testing::AssertionResult same_files(const fs::path& actual, const fs::path& expected) {
  std::set<std::string> have = file_names(actual);
  std::set<std::string> want = file_names(expected);
  std::ostringstream msg;
  bool ok = true;
  for (const auto& n : want)
    if (!have.count(n)) {
      msg << "missing file " << n << "\n";
      ok = false;
    }
  for (const auto& n : have)
    if (!want.count(n)) {
      msg << "unexpected file " << n << "\n";
      ok = false;
    }
  for (const auto& n : want) {
    // Missing files were reported above. The loop goes on after a mismatch so that one message
    // lists each differing file.
    if (!have.count(n)) continue;
    std::string a = read_file(actual / n);
    std::string b = read_file(expected / n);
    if (a == b) continue;
    ok = false;
    msg << n << " differs (" << a.size() << " bytes, expected " << b.size() << "):\n";
    first_difference(a, b, msg);
  }
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "comparing " << actual << " with " << expected << ":\n" << msg.str();
}

std::optional<std::vector<std::string>> tape_records(std::string_view bytes) {
  auto count = [&bytes](std::size_t at) {
    std::uint32_t u = 0;
    // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended. Bytes 2, 1, 0,
    // 0 give 258.
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return u;
  };
  std::vector<std::string> data;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < 4) return std::nullopt;
    const std::uint32_t n = count(at);
    // The order of the tests keeps the subtractions from wrapping and the second count inside the
    // bytes. With data "abc" there are 11 bytes: n is 3, 7 remain, 4 are left for the closing
    // count at 7, and at becomes 11. Empty input gives an empty list.
    if (n > bytes.size() - at - 4 || bytes.size() - at - 4 - n < 4 || count(at + 4 + n) != n) return std::nullopt;
    data.emplace_back(bytes.substr(at + 4, n));
    at += 8 + n;
  }
  return data;
}

std::string records(std::string_view text) {
  if (!format::default_crlf) return std::string(text);
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    // The text must come with bare line feeds; a CR LF in it would become CR CR LF.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Each run of other characters becomes one underscore, with none at either end: "Mach 2, cold!"
// gives "Mach_2_cold". "a-b" and "a b" give the same name, so descriptions in one listing must
// differ in more than that.
std::string test_name(std::string_view what) {
  std::string name;
  for (char c : what) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (word)
      name += c;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  // Directory iteration has no fixed order; sorting makes it the same on each run.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> folders_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const std::string& name : names_in(dir))
    if (fs::is_directory(dir / name)) names.push_back(name);
  return names;
}

bool in_ci() {
  const char* v = std::getenv("CI");
  return v != nullptr && *v != '\0';
}

}  // namespace testsupport
