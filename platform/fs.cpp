/*
 * Gives one set of file, time, name and process calls for Windows and POSIX, choosing the branch
 * at compile time where the systems differ. Failure shows in the return value, and calls such as
 * rename_over that use std::filesystem copy its error code into errno for the caller. file_id
 * reduces a path to a pair of numbers, and same_file compares two of them. DirectoryLock carries a
 * handle or descriptor from a successful acquire to release.
 */
#include "platform/fs.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cwchar>
#include <cwctype>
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
#include <locale.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <wchar.h>
#include <wctype.h>
#endif

namespace platform {

std::FILE* open_read(const char* name) { return std::fopen(name, "rb"); }
std::FILE* open_write(const char* name) { return std::fopen(name, "wb"); }
std::FILE* open_update(const char* name) { return std::fopen(name, "w+b"); }

bool truncate_here(std::FILE* f) {
  // The flush comes first because the cut works on the descriptor: bytes still in the buffer would
  // otherwise be written after it and could lengthen the file again. A 100-byte file with the
  // position at 40 ends up 40 bytes long.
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
  const stdfs::file_status st = stdfs::symlink_status(stdfs::path(path), ec);
  // An error while looking, such as a directory on the way that may not be searched, also counts
  // as none, so none does not prove that the name is free.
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

bool swap_names(const char* a, const char* b) {
#if defined(__linux__) && defined(RENAME_EXCHANGE)
  return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE) == 0;
#else
  (void)a;
  (void)b;
  errno = ENOSYS;
  return false;
#endif
}

bool remove_file(const char* path) {
  std::error_code ec;
  // Removing a path that does not exist sets no error code, so it counts as success.
  stdfs::remove(stdfs::path(path), ec);
  if (ec) set_errno(ec);
  return !ec;
}

bool file_id(const char* path, FileId& id) {
#ifdef _WIN32
  // Access 0 asks for the attributes alone, and full sharing lets the open succeed beside other
  // users of the file; FILE_FLAG_BACKUP_SEMANTICS is what lets a directory be opened.
  HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    errno = ENOENT;
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  if (!ok) {
    errno = EIO;
    return false;
  }
  id.device = info.dwVolumeSerialNumber;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined:
  // high 1 and low 2 give 4294967298.
  id.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
#else
  struct stat st {};
  if (stat(path, &st) != 0) return false;
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.file = static_cast<std::uint64_t>(st.st_ino);
  return true;
#endif
}

bool same_file(const char* a, const char* b) {
  FileId x, y;
  return file_id(a, x) && file_id(b, y) && x == y;
}

std::string folded_case(std::string_view name) {
  std::string ascii(name);
  for (char& c : ascii)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
#ifdef _WIN32
  const int n =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), static_cast<int>(name.size()), nullptr, 0);
  // n is 0 for an empty name and, through MB_ERR_INVALID_CHARS, for bytes that are not UTF-8.
  if (n <= 0) return ascii;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), wide.data(), n);
  CharLowerBuffW(wide.data(), static_cast<DWORD>(n));
  const int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(m), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, out.data(), m, nullptr, nullptr);
  return out;
#else
  // The C library's UTF-8 locale knows the case of every letter (uselocale:
  // for this thread alone, for as long as the folding takes).
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (utf8 == static_cast<locale_t>(nullptr)) return ascii;
  const locale_t before = uselocale(utf8);
  std::string out;
  std::mbstate_t in{}, back{};
  const char* at = name.data();
  std::size_t left = name.size();
  bool ok = true;
  while (ok && left > 0) {
    wchar_t c = 0;
    const std::size_t k = std::mbrtowc(&c, at, left, &in);
    char bytes[MB_LEN_MAX];
    // mbrtowc gives 0 for a NUL and huge values for a broken or cut-off sequence, so k > left
    // catches both of those. The bytes C3 89 give k = 2 and are appended as C3 A9.
    const std::size_t m = k == 0 || k > left
                              ? static_cast<std::size_t>(-1)
                              : std::wcrtomb(bytes, static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))), &back);
    ok = m != static_cast<std::size_t>(-1);  // not UTF-8 (or a NUL): the ASCII letters only
    if (ok) out.append(bytes, m);
    at += ok ? k : 0;
    left -= ok ? k : 0;
  }
  // A bad character clears ok instead of returning from the loop, so the thread's former locale is
  // put back here first. One such character discards all of out.
  uselocale(before);
  return ok ? out : ascii;
#endif
}

std::int64_t regular_size(const char* path) {
  std::error_code ec;
  const stdfs::path p(path);
  // Unlike kind_of, this follows a final link, so a link to a regular file gives the size of its
  // target.
  if (!stdfs::is_regular_file(p, ec) || ec) return -1;
  const std::uintmax_t n = stdfs::file_size(p, ec);
  return ec ? -1 : static_cast<std::int64_t>(n);
}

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
  // Closes the directory also when emplace_back throws.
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

bool DirectoryLock::acquire(const std::string& dir, std::string_view lockname) {
  // An earlier lock is given up first, so a failed acquire leaves this object holding nothing.
  release();
  const std::string file = (stdfs::path(dir.empty() ? "." : dir) / stdfs::path(lockname)).string();
  // Opened for this holder alone, and gone when the handle closes (also when
  // the process dies); the byte lock keeps a second holder out as well.
  HANDLE h = CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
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
  return true;
}

void DirectoryLock::release() {
  if (handle_ == nullptr) return;
  CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
}

#else

bool DirectoryLock::acquire(const std::string& dir, std::string_view) {
  release();
  // Each open has its own flock, so a second holder in this same process is refused too. O_CLOEXEC
  // keeps a program started by exec from inheriting the descriptor and with it the lock.
  const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // close may change errno, so the reason for the refusal is saved across it.
    const int e = errno;
    close(fd);
    errno = e == EWOULDBLOCK ? EWOULDBLOCK : e;
    return false;
  }
  fd_ = fd;
  return true;
}

void DirectoryLock::release() {
  if (fd_ < 0) return;
  close(fd_);
  // The -1 makes a repeated release, such as the destructor's, do nothing instead of closing a
  // number that may by then belong to another file.
  fd_ = -1;
}

#endif

}  // namespace platform
