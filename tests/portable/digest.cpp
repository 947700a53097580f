// Prints the digest of every portable function over n arguments (default 2000000),
// for comparing builds of different platforms: tests/portable/determinism.sh.
#include <cstdio>
#include <cstdlib>

#include "tests/portable/digest.h"

int main(int argc, char** argv) {
  long n = argc > 1 ? std::atol(argv[1]) : 2000000;
  for (const digest::Function& f : digest::functions) {
    std::printf("%-7s %ld %016llx\n", f.name, n, static_cast<unsigned long long>(digest::of(f, n)));
  }
  return 0;
}
