#include "format/fs.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace fio::sys {

std::FILE* open_read(const char* name) { return std::fopen(name, "rb"); }
std::FILE* open_write(const char* name) { return std::fopen(name, "wb"); }
std::FILE* open_update(const char* name) { return std::fopen(name, "w+b"); }

bool truncate_here(std::FILE* f) {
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

}  // namespace fio::sys
