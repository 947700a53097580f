/*
 * Recognises a program's files by name alone, without looking at the disk. Temporary and kept
 * names are first stripped back to a plain name, which must then match the program's list of exact
 * names and numbered patterns. For known files the functions that build such names and those that
 * strip them are inverses, so they must change together, or leftovers stop being recognised.
 * Making a directory and joining a path stand apart from this.
 */
#include "frontend/runfiles.h"

#include <cerrno>

#include <filesystem>
#include <system_error>

#include "format/text.h"

namespace frontend {

namespace {

constexpr std::string_view number = "NNNN";
constexpr std::string_view tmp = ".tmp";

// Empty text is refused, so a temporary name with nothing after its last inner dot has no process
// id.
bool digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// name is pattern, with its NNNN (if it has one) a number of four digits or more.
bool matches(std::string_view pattern, std::string_view name) {
  const std::size_t at = pattern.find(number);
  if (at == std::string_view::npos) return pattern == name;
  const std::string_view head = pattern.substr(0, at), tail = pattern.substr(at + number.size());
  // Keeps head and tail from overlapping and leaves at least four characters for the number: for
  // f_NNNN.vtu, f_0012.vtu and f_12345.vtu pass, while f_12.vtu is too short.
  if (name.size() < head.size() + number.size() + tail.size()) return false;
  if (!name.starts_with(head) || !name.ends_with(tail)) return false;
  return digits(name.substr(head.size(), name.size() - head.size() - tail.size()));
}

}  // namespace

// The first match in list order wins. The pointer is into program.files and holds only while that
// vector is unchanged.
const KnownFile* known_file(const Program& program, std::string_view name) {
  for (const KnownFile& f : program.files)
    if (matches(f.name, name)) return &f;
  return nullptr;
}

std::string temporary_name(std::string_view name, int process) { return format::cat(".", name, ".", process, tmp); }

std::string_view temporary_of(const Program& program, std::string_view name) {
  // The shortest form has eight characters, such as .a.7.tmp.
  if (name.size() < 1 + 1 + 2 + tmp.size() || name.front() != '.' || !name.ends_with(tmp)) return {};
  const std::string_view inner = name.substr(1, name.size() - 1 - tmp.size());
  // The name may have dots of its own, so the process id is split off at the last one:
  // .tarvex.out.123.tmp leaves tarvex.out.
  const std::size_t dot = inner.rfind('.');
  if (dot == std::string_view::npos || !digits(inner.substr(dot + 1))) return {};
  const std::string_view of = inner.substr(0, dot);
  return known_file(program, of) != nullptr ? of : std::string_view();
}

std::string partial_name(const Program& program, std::string_view name) {
  const KnownFile* known = known_file(program, name);
  const std::size_t dot = name.rfind('.');
  if (known == nullptr || known->kind != KnownFile::Kind::frame || dot == std::string_view::npos)
    return format::cat(name, partial_suffix);
  return format::cat(name.substr(0, dot), partial_suffix, name.substr(dot));
}

std::string partial_of(const Program& program, std::string_view name) {
  if (name.ends_with(partial_suffix)) {
    const std::string_view of = name.substr(0, name.size() - partial_suffix.size());
    const KnownFile* known = known_file(program, of);
    // A frame is refused here, since its suffix goes before the extension.
    if (known != nullptr && known->kind != KnownFile::Kind::frame) return std::string(of);
    return {};
  }
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot < partial_suffix.size() ||
      name.substr(dot - partial_suffix.size(), partial_suffix.size()) != partial_suffix)
    return {};
  // f_0012.partial.vtu becomes f_0012.vtu, a new string because its two pieces are not adjacent in
  // name.
  const std::string of = format::cat(name.substr(0, dot - partial_suffix.size()), name.substr(dot));
  const KnownFile* known = known_file(program, of);
  return known != nullptr && known->kind == KnownFile::Kind::frame ? of : std::string();
}

bool owned_name(const Program& program, std::string_view name) {
  return known_file(program, name) != nullptr || !temporary_of(program, name).empty() ||
         !partial_of(program, name).empty();
}

bool make_directory(const std::string& dir, std::string& why, int* number) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (!error && std::filesystem::is_directory(dir, error)) return true;
  why = error ? error.message() : std::string("it is not a directory");
  // Without an error code the path is simply no directory, hence ENOTDIR.
  if (number != nullptr) *number = error ? error.value() : ENOTDIR;
  return false;
}

std::string path_in(const std::string& dir, std::string_view name) {
  // No "./" is added: RunFiles compares these paths as text.
  if (dir.empty()) return std::string(name);
  return (std::filesystem::path(dir) / std::filesystem::path(name)).string();
}

}  // namespace frontend
