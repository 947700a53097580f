// Loaded into a program by LD_PRELOAD: renameat2 answers as a file system that
// cannot swap two names does (EINVAL), and each call leaves a line in the file
// that NO_EXCHANGE_CALLS names, so that a test knows the program asked.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern "C" int renameat2(int, const char*, int, const char*, unsigned int) {
  if (const char* calls = std::getenv("NO_EXCHANGE_CALLS")) {
    if (std::FILE* f = std::fopen(calls, "a")) {
      std::fputs("renameat2\n", f);
      std::fclose(f);
    }
  }
  errno = EINVAL;
  return -1;
}
