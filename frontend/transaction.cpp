#include "frontend/transaction.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "format/text.h"
#include "frontend/signals.h"

namespace frontend {

namespace {

namespace stdfs = std::filesystem;

bool exists(const std::string& path) { return platform::kind_of(path.c_str()) != platform::Kind::none; }

std::string name_of(const std::string& path) { return stdfs::path(path).filename().string(); }

struct Closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Closer>;

void cut(const std::string& path, std::uint64_t size) {
  std::error_code ec;
  stdfs::resize_file(stdfs::path(path), size, ec);
}

// A text file ends with its last whole record: what follows the last line
// feed (a record that a failed write cut) goes.
void whole_lines(const std::string& path) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) return;
  const long size = std::ftell(f.get());
  char chunk[4096];
  for (long end = size; end > 0;) {
    const long from = std::max(0L, end - static_cast<long>(sizeof chunk));
    const auto n = static_cast<std::size_t>(end - from);
    if (std::fseek(f.get(), from, SEEK_SET) != 0 || std::fread(chunk, 1, n, f.get()) != n) return;
    for (std::size_t k = n; k > 0; --k)
      if (chunk[k - 1] == '\n') {
        const long keep = from + static_cast<long>(k);
        f.reset();
        if (keep != size) cut(path, static_cast<std::uint64_t>(keep));
        return;
      }
    end = from;
  }
  f.reset();
  if (size > 0) cut(path, 0);
}

// A tape ends with its last whole record (its two byte counts equal).
void whole_records(const std::string& path) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return;
  std::setvbuf(f.get(), nullptr, _IOFBF, 1 << 20);
  auto count = [&](std::int64_t& n) {
    unsigned char b[4];
    if (std::fread(b, 1, 4, f.get()) != 4) return false;
    n = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                  static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
    return true;
  };
  std::uint64_t whole = 0;
  for (;;) {
    std::int64_t head = 0, tail = 0;
    if (!count(head) || head < 0 || std::fseek(f.get(), static_cast<long>(head), SEEK_CUR) != 0 || !count(tail) ||
        tail != head)
      break;
    whole += static_cast<std::uint64_t>(head) + 8;
  }
  std::error_code ec;
  const std::uintmax_t size = stdfs::file_size(stdfs::path(path), ec);
  f.reset();
  if (!ec && size != whole) cut(path, whole);
}

std::string read_all(const std::string& path) {
  std::string text;
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return text;
  char chunk[1 << 14];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) text.append(chunk, n);
  return text;
}

// A VTK XML file that was written to its end.
bool whole_vtk(const std::string& path) {
  File f(std::fopen(path.c_str(), "rb"));
  constexpr std::string_view last = "</VTKFile>";
  char tail[16] = {};
  if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) return false;
  const long size = std::ftell(f.get());
  const long n = std::min<long>(size, static_cast<long>(sizeof tail));
  if (std::fseek(f.get(), size - n, SEEK_SET) != 0 ||
      std::fread(tail, 1, static_cast<std::size_t>(n), f.get()) != static_cast<std::size_t>(n))
    return false;
  std::string_view end(tail, static_cast<std::size_t>(n));
  while (!end.empty() && (end.back() == '\n' || end.back() == '\r')) end.remove_suffix(1);
  return end.ends_with(last);
}

// Puts the file at temp in place of final: the name final holds the earlier
// file or the new one, never neither. Where the system swaps two names at
// once (Linux), an earlier file at final is swapped out to the temporary
// name and then removed: ext4 writes a file renamed over another out at once
// (its guard for programs that replace files without syncing them), which
// costs the run its whole output's writing; a swap does not ask for it.
bool put_in_place(const std::string& temp, const std::string& final) {
  if (platform::swap_names(temp.c_str(), final.c_str())) {
    // What came out was a file when the run began; should something else have
    // taken its name since (a directory, a link), it goes back untouched and
    // the rename below fails or replaces it as a rename would.
    if (platform::kind_of(temp.c_str()) == platform::Kind::regular) {
      platform::remove_file(temp.c_str());  // the earlier file; should it stay, the next run removes it
      return true;
    }
    platform::swap_names(temp.c_str(), final.c_str());
  }
  // No earlier file (ENOENT), or no swapping on this file system (EINVAL,
  // ENOSYS): renamed, as everywhere else.
  return platform::rename_over(temp.c_str(), final.c_str());
}

bool stops_run(format::StopKind stop) {
  switch (stop) {
    case format::StopKind::none:
    case format::StopKind::program:
    case format::StopKind::rejected: return false;
    default: return true;
  }
}

}  // namespace

RunFiles::RunFiles(const Program& program, std::string dir) : program_(program), dir_(std::move(dir)) {}

RunFiles::~RunFiles() {
  if (finished_) return;
  try {
    keep_partial();
  } catch (...) {  // no memory left: the temporary files stay for the next run to remove
  }
}

std::string RunFiles::place(const std::string& final) {
  switch (platform::kind_of(final.c_str())) {
    case platform::Kind::other:
      // A link, a device, a directory: written as it is, or refused as it is.
      if (!ours(final)) as_is_.push_back(final);
      return final;
    case platform::Kind::regular:
      if (!platform::writable(final.c_str())) {  // errno says why
        const int why = errno;
        if (std::find(refused_.begin(), refused_.end(), final) == refused_.end()) refused_.push_back(final);
        errno = why;
        return {};
      }
      break;
    case platform::Kind::none: break;
  }
  for (const Staged& s : staged_)
    if (s.final == final) return s.temp;
  const stdfs::path at(final);
  std::string temp = (at.parent_path() / temporary_name(at.filename().string(), platform::process_id())).string();
  staged_.push_back({temp, final});
  return temp;
}

std::string RunFiles::refusal(const std::string& path, std::string_view shown) {
  platform::FileId id;
  if (!platform::file_id(path.c_str(), id)) return {};
  inputs_.push_back(id);  // refused or not, nothing is ever done to it
  const std::string dir = dir_.empty() ? std::string(".") : dir_;
  for (const std::string& name : platform::file_names(dir.c_str())) {
    if (!owned_name(program_, name)) continue;
    const std::string file = path_in(dir_, name);
    platform::FileId other;
    if (platform::file_id(file.c_str(), other) && other == id)
      return format::cat("the input ", shown, " is ", file, ", a file this run writes");
  }
  return {};
}

void RunFiles::closed(format::StopKind stop) {
  if (stops_run(stop)) partial_ = true;
}

std::string RunFiles::finish(bool partial) {
  finished_ = true;
  if (partial || partial_) {
    keep_partial();
    return {};
  }
  return commit();
}

bool RunFiles::ours(const std::string& final) const {
  return std::any_of(staged_.begin(), staged_.end(), [&](const Staged& s) { return s.final == final; }) ||
         std::find(as_is_.begin(), as_is_.end(), final) != as_is_.end();
}

bool RunFiles::is_input(const std::string& path) const {
  platform::FileId id;
  return platform::file_id(path.c_str(), id) && std::find(inputs_.begin(), inputs_.end(), id) != inputs_.end();
}

std::string RunFiles::commit() {
  const HoldSignals hold;  // the earlier files are replaced whole, or not at all
  for (const Staged& s : staged_)
    if (exists(s.temp) && is_input(s.final)) {
      keep_partial();
      return format::cat("cannot put ", s.final, " in place: it is an input of the run");
    }
  std::string why;
  for (const Staged& s : staged_) {
    if (!exists(s.temp)) continue;
    errno = 0;
    if (put_in_place(s.temp, s.final)) continue;
    const int error = errno;
    if (why.empty()) why = format::cat("cannot put ", s.final, " in place: ", std::strerror(error));
    platform::remove_file(s.temp.c_str());
  }
  remove_strays(false);
  return why;
}

void RunFiles::keep_partial() {
  const HoldSignals hold;
  // Whole records first: then the frames that are whole are known.
  for (const Staged& s : staged_) {
    if (!exists(s.temp) || platform::kind_of(s.temp.c_str()) != platform::Kind::regular) continue;
    const KnownFile* known = known_file(program_, name_of(s.final));
    if (known != nullptr && known->kind == KnownFile::Kind::tape)
      whole_records(s.temp);
    else
      whole_lines(s.temp);
  }
  for (const Staged& s : staged_) {
    const KnownFile* known = known_file(program_, name_of(s.final));
    if (exists(s.temp) && known != nullptr && known->kind == KnownFile::Kind::series) keep_series(s);
  }
  for (const Staged& s : staged_) {
    if (!exists(s.temp)) continue;
    const std::string to = kept_path(s.final);
    if (!platform::rename_over(s.temp.c_str(), to.c_str())) platform::remove_file(s.temp.c_str());
  }
  remove_strays(true);
}

std::string RunFiles::kept_path(const std::string& final) const {
  const stdfs::path at(final);
  return (at.parent_path() / partial_name(program_, at.filename().string())).string();
}

// The series names its frames by file="<name>": the kept name of each whole
// frame of this run. A frame that is not whole, or not this run's, is left
// out, and a series cut short gets its closing lines.
void RunFiles::keep_series(const Staged& series) {
  const std::string text = read_all(series.temp);
  const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::string kept, container;
  bool closed = false;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) break;  // not a whole line
    std::string line = text.substr(at, end + 1 - at);
    at = end + 1;
    const std::string_view bare = std::string_view(line).substr(0, line.size() - eol.size());
    if (container.empty() && bare.starts_with("<") && !bare.starts_with("<?") && !bare.starts_with("<VTKFile")) {
      container = std::string(bare.substr(1, bare.find_first_of(" >") - 1));
    }
    if (bare == "</VTKFile>") closed = true;
    const std::size_t file = line.find(" file=\"");
    if (file != std::string::npos) {
      const std::size_t from = file + 7, to = line.find('"', from);
      if (to == std::string::npos) continue;
      const std::string name = line.substr(from, to - from);
      const std::string frame = path_in(dir_, name);
      const auto staged =
          std::find_if(staged_.begin(), staged_.end(), [&](const Staged& s) { return s.final == frame; });
      if (staged == staged_.end() || !exists(staged->temp) || !whole_vtk(staged->temp)) continue;
      line.replace(from, to - from, partial_name(program_, name));
    }
    kept += line;
  }
  if (!closed) {
    if (!container.empty() && kept.find("</" + container + ">") == std::string::npos)
      kept += "</" + container + ">" + eol;
    kept += "</VTKFile>" + eol;
  }
  const std::string to = kept_path(series.final);
  File f(std::fopen(to.c_str(), "wb"));
  const bool ok = f && std::fwrite(kept.data(), 1, kept.size(), f.get()) == kept.size() && std::fflush(f.get()) == 0;
  f.reset();
  if (ok) {
    platform::remove_file(series.temp.c_str());
  } else {
    platform::remove_file(to.c_str());  // the series as it was written is kept instead
  }
}

// The program's files in the run's directory that this run did not write:
// those of earlier runs (unless this one keeps .partial files: they then lie
// beside them), their .partial files (but this run's own), and the temporary
// files of runs that never ended.
void RunFiles::remove_strays(bool partial) {
  const std::string dir = dir_.empty() ? std::string(".") : dir_;
  std::vector<std::string> strays;
  for (const std::string& name : platform::file_names(dir.c_str())) {
    if (!owned_name(program_, name)) continue;
    const std::string file = path_in(dir_, name);
    if (platform::kind_of(file.c_str()) != platform::Kind::regular) continue;  // links and directories stay
    if (!platform::writable(file.c_str()) || is_input(file)) continue;
    bool stray = false;
    if (!temporary_of(program_, name).empty()) {
      stray = true;
    } else if (const std::string of = partial_of(program_, name); !of.empty()) {
      stray = !(partial && ours(path_in(dir_, of)));
    } else {
      stray = !partial && !ours(file) && std::find(refused_.begin(), refused_.end(), file) == refused_.end();
    }
    if (stray) strays.push_back(file);
  }
  for (const std::string& p : strays) platform::remove_file(p.c_str());
}

}  // namespace frontend
