/*
 * Gives the format engine one set of file operations over Windows and POSIX: binary streams,
 * cutting a file at the stream position, questions about paths, directory listing and an exclusive
 * lock file. Failures come back as return values, not as exceptions from the filesystem library;
 * rename_over and remove_file also leave the reason in errno. DirectoryLock is the part with
 * state: acquire first drops what the object holds, then records the open handle and the file
 * name, which release needs to undo it.
 */
#include "format/fs.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace fio::sys {

std::FILE* open_read(const char* name) { return std::fopen(name, "rb"); }
std::FILE* open_write(const char* name) { return std::fopen(name, "wb"); }
// An existing file is emptied on opening. Between writing and reading, the stream needs a flush or
// a seek.
std::FILE* open_update(const char* name) { return std::fopen(name, "w+b"); }

bool truncate_here(std::FILE* f) {
  // The cut is made on the descriptor beneath the stream, so buffered output must reach it first.
  // With the position at 40 in a file of 100 bytes, 40 bytes remain.
  if (std::fflush(f) != 0) return false;
  // A device or a pipe keeps nothing beyond the position: there is nothing to cut.
#ifdef _WIN32
  struct _stat64 st;
  if (_fstat64(_fileno(f), &st) != 0) return false;
  if ((st.st_mode & _S_IFMT) != _S_IFREG) return true;
  long long at = _ftelli64(f);
  return at >= 0 && _chsize_s(_fileno(f), at) == 0;
#else
  struct stat st;
  if (fstat(fileno(f), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) return true;
  off_t at = ftello(f);
  return at >= 0 && ftruncate(fileno(f), at) == 0;
#endif
}

void binary_stdout() {
#ifdef _WIN32
  // In text mode each '\n' would go out as "\r\n".
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

bool local_time(std::time_t t, std::tm& out) {
#ifdef _WIN32
  return localtime_s(&out, &t) == 0;
#else
  return localtime_r(&t, &out) != nullptr;
#endif
}

namespace {

namespace stdfs = std::filesystem;

// The errno of a filesystem error, for the messages of the callers.
void set_errno(const std::error_code& ec) { errno = ec ? ec.value() : EIO; }

}  // namespace

Kind kind_of(const char* path) {
  std::error_code ec;
  // Links are not followed: a symbolic link to a regular file is Kind::other. A path that cannot
  // be examined counts as none.
  const stdfs::file_status st = stdfs::symlink_status(stdfs::path(path), ec);
  if (ec || st.type() == stdfs::file_type::not_found) return Kind::none;
  return st.type() == stdfs::file_type::regular ? Kind::regular : Kind::other;
}

bool writable(const char* path) {
#ifdef _WIN32
  return _access(path, 2) == 0;
#else
  return access(path, W_OK) == 0;
#endif
}

bool rename_over(const char* from, const char* to) {
  std::error_code ec;
  stdfs::rename(stdfs::path(from), stdfs::path(to), ec);
  if (ec) set_errno(ec);
  return !ec;
}

bool remove_file(const char* path) {
  std::error_code ec;
  // A missing file sets no error, so removing it counts as success.
  stdfs::remove(stdfs::path(path), ec);
  if (ec) set_errno(ec);
  return !ec;
}

bool same_file(const char* a, const char* b) {
  std::error_code ec;
  // Compares the files themselves, not the spelling of the paths; an error counts as different.
  const bool same = stdfs::equivalent(stdfs::path(a), stdfs::path(b), ec);
  return !ec && same;
}

// Follows links, unlike kind_of; -1 stands for a missing file, a directory or an error.
std::int64_t regular_size(const char* path) {
  std::error_code ec;
  const stdfs::path p(path);
  if (!stdfs::is_regular_file(p, ec) || ec) return -1;
  const std::uintmax_t n = stdfs::file_size(p, ec);
  return ec ? -1 : static_cast<std::int64_t>(n);
}

// Bare names in the order the system gives them, subdirectories included. A directory that cannot
// be opened looks the same as an empty one.
std::vector<std::string> file_names(const char* dir) {
  std::vector<std::string> names;
#ifdef _WIN32
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((std::string(dir) + "\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return names;
  struct Closer {
    HANDLE h;
    ~Closer() { FindClose(h); }
  } closer{h};
  do {
    const std::string_view n = found.cFileName;
    if (n != "." && n != "..") names.emplace_back(n);
  } while (FindNextFileA(h, &found));
#else
  DIR* d = opendir(dir);
  if (d == nullptr) return names;
  // Closes the directory also when adding a name throws.
  struct Closer {
    DIR* d;
    ~Closer() { closedir(d); }
  } closer{d};
  while (const dirent* e = readdir(d)) {
    const std::string_view n = e->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
#endif
  return names;
}

int process_id() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

#ifdef _WIN32

bool DirectoryLock::acquire(const std::string& file) {
  release();
  // Opened for this holder alone, and gone when the handle closes (also when
  // the process dies); the byte lock keeps a second holder out as well.
  HANDLE h = CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    // EWOULDBLOCK tells the caller that the lock is held elsewhere, EACCES that the file could not
    // be opened for another reason.
    errno = e == ERROR_SHARING_VIOLATION || e == ERROR_ACCESS_DENIED ? EWOULDBLOCK : EACCES;
    return false;
  }
  OVERLAPPED at{};
  if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    CloseHandle(h);
    errno = EWOULDBLOCK;
    return false;
  }
  handle_ = h;
  file_ = file;
  return true;
}

void DirectoryLock::release() {
  if (handle_ == nullptr) return;
  CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
  file_.clear();
}

#else

bool DirectoryLock::acquire(const std::string& file) {
  release();
  for (;;) {
    // Without O_CLOEXEC a program started by this process would inherit the descriptor and could
    // keep the lock alive after release.
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // close may change errno, so the cause is saved across it.
      const int e = errno;
      close(fd);
      errno = e == EWOULDBLOCK ? EWOULDBLOCK : e;
      return false;
    }
    // The holder before may have removed the file between our open and our
    // lock: the lock then holds a file that no longer has the name. Try again.
    struct stat held {}, named {};
    // Say we open inode 7, its holder unlinks it, and another process creates inode 8 under the
    // name: our lock on 7 excludes nobody, so 7 against 8 sends us round again.
    if (fstat(fd, &held) == 0 && stat(file.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      fd_ = fd;
      file_ = file;
      return true;
    }
    close(fd);
  }
}

void DirectoryLock::release() {
  // A negative fd_ means nothing is held, so a repeated release does nothing.
  if (fd_ < 0) return;
  unlink(file_.c_str());  // still locked: no other holder can have it now
  close(fd_);
  fd_ = -1;
  file_.clear();
}

#endif

}  // namespace fio::sys
