// The platform layer of the units: the few file operations that differ between
// systems. Text files are opened in binary mode; the units write their own
// line ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace fio::sys {

std::FILE* open_read(const char* name);     // existing file, read only
std::FILE* open_write(const char* name);    // created anew (or emptied), write only
std::FILE* open_update(const char* name);   // created anew (or emptied), read and write
// Cuts the file off at its current position (buffered data written first); a
// device or a pipe, which holds nothing beyond it, is left as it is.
bool truncate_here(std::FILE* f);
// Standard output without any translation of line ends.
void binary_stdout();
// The local time of t; false when the system cannot give it.
bool local_time(std::time_t t, std::tm& out);

// What lies at a path, a final symbolic link not followed.
enum class Kind { none, regular, other };
Kind kind_of(const char* path);
// An existing file that this process may write (false with errno set if not).
bool writable(const char* path);
// Renames from to to, replacing a file at to; false with errno set on failure.
bool rename_over(const char* from, const char* to);
bool remove_file(const char* path);
// Both name one existing file (the same device and file number, or volume and
// file index), whatever the names.
bool same_file(const char* a, const char* b);
// The size of a regular file; -1 for anything else (a device may never end).
std::int64_t regular_size(const char* path);
int process_id();
// The names in a directory (without "." and ".."); none when it cannot be
// read. Running out of memory throws std::bad_alloc, as anywhere else.
std::vector<std::string> file_names(const char* dir);

// A lock on a directory, held by one run at a time: a lock file in it, locked
// (flock, LockFileEx) for as long as the lock is held and removed when it is
// released. The system releases it if the process dies.
class DirectoryLock {
 public:
  DirectoryLock() = default;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock() { release(); }
  // False when another holder has it (errno EWOULDBLOCK) or the lock file
  // cannot be made (errno set).
  bool acquire(const std::string& file);
  void release();

 private:
  std::string file_;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace fio::sys
