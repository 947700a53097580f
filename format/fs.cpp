#include "format/fs.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <sys/types.h>
#include <unistd.h>
#endif

namespace fio::sys {

std::FILE* open_read(const char* name) { return std::fopen(name, "rb"); }
std::FILE* open_write(const char* name) { return std::fopen(name, "wb"); }
std::FILE* open_update(const char* name) { return std::fopen(name, "w+b"); }

bool truncate_here(std::FILE* f) {
  if (std::fflush(f) != 0) return false;
#ifdef _WIN32
  long long at = _ftelli64(f);
  return at >= 0 && _chsize_s(_fileno(f), at) == 0;
#else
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
