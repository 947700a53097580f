// The platform layer: the few file operations that differ between systems,
// for the units of the format engine, the run layer and the command line.
// Text files are opened in binary mode; the units write their own line ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::FILE* open_read(const char* name);    // existing file, read only
std::FILE* open_write(const char* name);   // created anew (or emptied), write only
std::FILE* open_update(const char* name);  // created anew (or emptied), read and write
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
// Swaps the files at a and b in one step (Linux's renameat2 RENAME_EXCHANGE);
// false with errno set where there is nothing to swap with (ENOENT) or the
// system or file system cannot swap (ENOSYS, EINVAL, elsewhere than Linux).
bool swap_names(const char* a, const char* b);
bool remove_file(const char* path);
// Which file a path names, whatever the name: the device and file number (the
// volume serial number and file index on Windows). A final link is followed.
struct FileId {
  std::uint64_t device = 0, file = 0;
  bool operator==(const FileId&) const = default;
};
// False, with errno set, when nothing can be found at the path.
bool file_id(const char* path, FileId& id);
// Both name one existing file, whatever the names.
bool same_file(const char* a, const char* b);
// The name with its letters folded to one case, as file systems that ignore
// letter case compare names (UTF-8; a name that is not UTF-8 is folded in its
// ASCII letters only).
std::string folded_case(std::string_view name);
// The size of a regular file; -1 for anything else (a device may never end).
std::int64_t regular_size(const char* path);
int process_id();
// The names in a directory (without "." and ".."); none when it cannot be
// read. Running out of memory throws std::bad_alloc, as anywhere else.
std::vector<std::string> file_names(const char* dir);

// A lock on a directory, held by one run at a time, of this process or any
// other. On POSIX systems the directory itself is locked (flock): no file
// appears. On Windows a lock file in it (lockname) is held open for this
// holder alone and locked (LockFileEx); it goes when it is closed. The system
// releases the lock if the process dies.
class DirectoryLock {
 public:
  DirectoryLock() = default;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock() { release(); }
  // False when another holder has it (errno EWOULDBLOCK) or the directory
  // cannot be locked (errno set).
  bool acquire(const std::string& dir, std::string_view lockname);
  void release();

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace platform
