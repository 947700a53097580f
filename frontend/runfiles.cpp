/*
 * Creates a run's directory, points the units at it and takes its lock. The lock file lies inside
 * the directory, so the directory must exist before it is locked. Creating and locking report
 * failure as false plus a text.
 */
#include "frontend/runfiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "format/text.h"

namespace frontend {

bool make_directory(const std::string& dir, std::string& why) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  // When is_directory is merely false, error stays clear and the fixed text below is used.
  if (!error && std::filesystem::is_directory(dir, error)) return true;
  why = error ? error.message() : std::string("it is not a directory");
  return false;
}

void set_run_files(fio::Units& units, const Program& program, const std::string& dir, std::string* diagnostics) {
  units.set_directory(dir);
  units.set_diagnostics(diagnostics);
  units.set_staging();
  units.set_known_files(program.known_files);
}

bool lock_directory(const Program& program, const std::string& dir, fio::sys::DirectoryLock& lock,
                    std::string& diagnostics) {
  const std::filesystem::path at = dir.empty() ? std::filesystem::path(".") : std::filesystem::path(dir);
  errno = 0;
  // Program tarvex in directory out locks out/.tarvex.lock, so different programs do not exclude
  // each other.
  if (lock.acquire((at / fio::cat(".", program.name, ".lock")).string())) return true;
  // Saved first, since building the strings below may change errno.
  const int why = errno;
  const std::string where = dir.empty() ? std::string(".") : dir;
  if (why == EWOULDBLOCK)
    diagnostics += fio::cat(program.name, ": ", where, " is in use by another run\n");
  else
    diagnostics += fio::cat(program.name, ": cannot lock ", where, ": ", std::strerror(why), "\n");
  return false;
}

}  // namespace frontend
