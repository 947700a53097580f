/*
 * Gives a fuzzing process its own working directory, a file size limit and a check that aborts.
 * The directory's path is kept in one string that the exit handler reads. enter_scratch_dir comes
 * before write_file, whose relative names resolve against the working directory.
 */
#include "fuzz/wholerun.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzsupport {

namespace {

std::string scratch;

void remove_scratch() {
  if (scratch.empty()) return;
  std::error_code ec;
  std::filesystem::current_path("/", ec);
  std::filesystem::remove_all(scratch, ec);
}

}  // namespace

void enter_scratch_dir(const char* prefix) {
  std::error_code ec;
  const char* base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
  std::string templ = std::string(base) + "/" + prefix + "-XXXXXX";
  // mkdtemp overwrites the X's in place, so templ then holds the real path.
  if (mkdtemp(templ.data()) == nullptr || chdir(templ.c_str()) != 0) {
    std::perror("fuzz: scratch directory");
    std::abort();
  }
  scratch = templ;
  std::atexit(remove_scratch);
}

void cap_file_size(std::uint64_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit lim{};
  lim.rlim_cur = bytes;
  lim.rlim_max = bytes;
  if (setrlimit(RLIMIT_FSIZE, &lim) != 0) std::perror("fuzz: file size limit");
}

void write_file(const char* name, std::string_view bytes) {
  std::FILE* f = std::fopen(name, "wb");
  require(f != nullptr, "cannot create an input file in the scratch directory");
  require(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size(), "cannot write an input file");
  // Buffered bytes may reach the file only at the close, so a failing write can first show here.
  require(std::fclose(f) == 0, "cannot close an input file");
}

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::fflush(stderr);
  // abort skips the atexit handlers, so the scratch directory stays behind.
  std::abort();
}

}  // namespace fuzzsupport
