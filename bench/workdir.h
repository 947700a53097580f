// A working directory of its own for the files of a benchmarked run, removed
// afterwards.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace benchcases {

struct Workdir {
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::path dir;
  explicit Workdir(const std::string& prefix)
      : dir(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
  }
  ~Workdir() {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
};

}  // namespace benchcases
