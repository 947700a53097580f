// Helper of bench/run.sh: writes the benchmark inputs, runs a program as a child
// process and reports its peak memory, wall time and the bytes it wrote, and
// times a plain fwrite of the same bytes from memory into fresh files as the
// reference for the write rate.
//
//   benchtool inputs DIR                 the four inputs of the suite into DIR
//   benchtool run DIR ANSWER PROGRAM...  PROGRAM in DIR, ANSWER on its standard input
//   benchtool fwrite FILE...             the files written from memory into fresh files, one fwrite each
//   benchtool noop                       a trivial program: the memory baseline
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "bench/cases.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

int usage() {
  std::fprintf(stderr, "usage: benchtool inputs DIR | run DIR ANSWER PROGRAM [ARG...] | fwrite FILE... | noop\n");
  return 2;
}

bool writefile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

int inputs(const fs::path& dir) {
  fs::create_directories(dir);
  using namespace benchcases;
  bool ok = writefile(dir / "nosecap.in", tarvexinput()) &&
            writefile(dir / "nosecap-10x.in", tarvexinput(tarvex_step / 10, tarvex_endtau)) &&
            writefile(dir / "duct.dat", velmordeck(1)) && writefile(dir / "duct-10x.dat", velmordeck(10));
  return ok ? 0 : 1;
}

std::set<std::string> names(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) out.insert(e.path().filename().string());
  return out;
}

// The child reads ANSWER from a pipe and writes its console to console.txt in
// DIR; the parent reports the child's peak resident set (ru_maxrss, KiB), its
// wall time, its exit status, the bytes of the files it made in DIR and its
// minor page faults (ru_minflt).
int run(const fs::path& dir, const std::string& answer, char** argv) {
  const std::set<std::string> before = names(dir);
  const std::string program = fs::absolute(argv[0]).string();  // the child changes directory
  argv[0] = const_cast<char*>(program.c_str());
  int pipefd[2];
  if (::pipe(pipefd) != 0) return 1;
  const auto start = clock_type::now();
  const pid_t pid = ::fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::dup2(pipefd[0], 0);
    ::close(pipefd[0]);
    ::close(pipefd[1]);
    const int console = ::open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (console >= 0) {
      ::dup2(console, 1);
      ::dup2(console, 2);
      ::close(console);
    }
    ::execv(argv[0], argv);
    ::_exit(127);
  }
  ::close(pipefd[0]);
  const std::string line = answer + "\n";
  if (::write(pipefd[1], line.data(), line.size()) < 0) std::perror("benchtool: write");
  ::close(pipefd[1]);
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return 1;
  const double seconds = std::chrono::duration<double>(clock_type::now() - start).count();
  std::uintmax_t bytes = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name != "console.txt" && before.count(name) == 0) bytes += e.file_size();
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("peak_kib=%ld seconds=%.6f status=%d bytes=%ju faults=%ld\n", usage.ru_maxrss, seconds, code, bytes,
              usage.ru_minflt);
  return 0;
}

// Each file is read into memory, then written from there into a fresh file
// (FILE.fwrite.N, N the round) with fopen, one fwrite and fclose, round after
// round for at least half a second; only the writing is timed: the files of a
// round are removed before the next one starts.
int fwrites(int n, char** files) {
  std::vector<std::string> data;
  std::uintmax_t bytes = 0;
  for (int i = 0; i < n; ++i) {
    std::ifstream in(files[i], std::ios::binary);
    if (!in) return 1;
    data.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    bytes += data.back().size();
  }
  int rounds = 0;
  double seconds = 0;
  do {
    std::vector<std::string> made;
    const auto start = clock_type::now();
    for (int i = 0; i < n; ++i) {
      made.push_back(std::string(files[i]) + ".fwrite." + std::to_string(rounds));
      std::FILE* f = std::fopen(made.back().c_str(), "wb");
      if (f == nullptr) return 1;
      const std::string& d = data[static_cast<std::size_t>(i)];
      const bool ok = std::fwrite(d.data(), 1, d.size(), f) == d.size();
      if (std::fclose(f) != 0 || !ok) return 1;
    }
    seconds += std::chrono::duration<double>(clock_type::now() - start).count();
    for (const std::string& m : made) std::remove(m.c_str());
    ++rounds;
  } while (seconds < 0.5 || rounds < 3);
  std::printf("bytes=%ju seconds=%.6f rounds=%d\n", bytes, seconds / rounds, rounds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string what = argv[1];
  if (what == "noop") return 0;
  if (what == "inputs" && argc == 3) return inputs(argv[2]);
  if (what == "run" && argc >= 5) return run(argv[2], argv[3], argv + 4);
  if (what == "fwrite" && argc >= 3) return fwrites(argc - 2, argv + 2);
  return usage();
}
