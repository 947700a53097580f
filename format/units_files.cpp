// The files of a run as a whole: staging under temporary names and putting
// them in place when the run ends, the program's known files (an input that is
// one of them is refused; those a run did not write are removed when it has
// put its own in place), and the files that are not made at all.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "format/fs.h"
#include "format/run.h"
#include "format/text.h"
#include "format/units.h"

namespace fio {

namespace {

namespace stdfs = std::filesystem;

constexpr std::string_view partial = ".partial";

// name matches pattern: the same text, or with the one '*' of the pattern
// standing for any run of characters.
bool matches(std::string_view pattern, std::string_view name) {
  const std::size_t star = pattern.find('*');
  if (star == std::string_view::npos) return pattern == name;
  const std::string_view head = pattern.substr(0, star), tail = pattern.substr(star + 1);
  return name.size() >= head.size() + tail.size() && name.substr(0, head.size()) == head &&
         name.substr(name.size() - tail.size()) == tail;
}

// ".<name>.<digits>.tmp": a temporary file of the file name, made by a run of
// any process; the name it stands for, or "" for any other name.
std::string_view temporary_of(std::string_view file) {
  if (file.size() < 2 || file.front() != '.' || file.substr(file.size() - 4) != ".tmp") return {};
  std::string_view inner = file.substr(1, file.size() - 5);
  const std::size_t dot = inner.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == inner.size()) return {};
  for (char c : inner.substr(dot + 1))
    if (c < '0' || c > '9') return {};
  return inner.substr(0, dot);
}

}  // namespace

bool Units::discarded(std::string_view name) const {
  return std::find(discarded_.begin(), discarded_.end(), name) != discarded_.end();
}

std::string Units::target(const std::string& final) {
  if (!staging_) return final;
  switch (sys::kind_of(final.c_str())) {
    case sys::Kind::other:
      return final;  // a link, a device, a directory: written as it is, or refused as it is
    case sys::Kind::regular:
      // A file that may not be written is not replaced by renaming over it.
      if (!sys::writable(final.c_str())) return {};
      break;
    case sys::Kind::none:
      break;
  }
  const stdfs::path at(final);
  std::string name(1, '.');
  name.append(at.filename().string()).append(1, '.').append(std::to_string(sys::process_id())).append(".tmp");
  return (at.parent_path() / name).string();
}

void Units::note_created(const std::string& target, const std::string& final) {
  if (std::find(written_.begin(), written_.end(), final) == written_.end()) written_.push_back(final);
  if (target == final) return;
  auto same = [&](const Staged& s) { return s.final == final; };
  auto at = std::find_if(staged_.begin(), staged_.end(), same);
  if (at == staged_.end()) {
    staged_.push_back({target, final});
  } else if (at->temp != target) {
    sys::remove_file(at->temp.c_str());
    at->temp = target;
  }
}

bool Units::put_in_place(bool report) {
  if (staged_.empty()) return true;
  bool ok = true;
  for (const Staged& s : staged_) {
    const std::string to = interrupted_ != 0 ? s.final + std::string(partial) : s.final;
    errno = 0;
    if (sys::rename_over(s.temp.c_str(), to.c_str())) continue;
    const int why = errno;
    ok = false;
    if (report) diagnostic(cat(program_, ": cannot put ", to, " in place: ", std::strerror(why)));
    sys::remove_file(s.temp.c_str());
  }
  remove_strays(interrupted_ != 0);
  staged_.clear();
  return ok;
}

// The program's own files in the run's directory that this run did not write:
// the run files of earlier runs (unless this one was interrupted: its results
// then lie beside them as .partial files), their .partial files, and the
// temporary files of runs that never ended.
void Units::remove_strays(bool interrupted) {
  if (known_.empty() || written_.empty()) return;
  const stdfs::path dir = directory_.empty() ? stdfs::path(".") : stdfs::path(directory_);
  auto known = [&](std::string_view name) {
    return std::any_of(known_.begin(), known_.end(), [&](const std::string& p) { return matches(p, name); });
  };
  auto ours = [&](const std::string& file) { return std::find(written_.begin(), written_.end(), file) != written_.end(); };
  std::vector<std::string> strays;
  for (const std::string& name : sys::file_names(dir.string().c_str())) {
    const std::string file = (dir / name).string();
    if (sys::kind_of(file.c_str()) != sys::Kind::regular) continue;  // links and directories are never removed
    const std::string_view base = name;
    bool stray = false;
    if (!temporary_of(base).empty()) {
      stray = known(temporary_of(base));
    } else if (base.size() > partial.size() && base.substr(base.size() - partial.size()) == partial) {
      const std::string_view of = base.substr(0, base.size() - partial.size());
      stray = known(of) && !(interrupted && ours(path(of)));
    } else {
      stray = known(base) && !interrupted && !ours(path(base));
    }
    if (stray) strays.push_back(file);
  }
  for (const std::string& p : strays) sys::remove_file(p.c_str());
}

// An input that is one of the files the run writes would be overwritten by
// its own run: the run ends before it creates anything.
void Units::refuse_own_file(const std::string& input) {
  if (known_.empty()) return;
  const stdfs::path dir = directory_.empty() ? stdfs::path(".") : stdfs::path(directory_);
  std::string own_file;
  for (const std::string& name : sys::file_names(dir.string().c_str())) {
    const bool own = std::any_of(known_.begin(), known_.end(), [&](const std::string& p) { return matches(p, name); });
    if (own && sys::same_file(input.c_str(), (dir / name).string().c_str())) {
      own_file = name;
      break;
    }
  }
  if (!own_file.empty()) fail(cat("the input ", input, " is ", path(own_file), ", a file this run writes"));
}

void Units::out_of_memory() noexcept {
  try {
    diagnostic(cat(program_, ": out of memory"));
  } catch (...) {
    std::fprintf(stderr, "%s: out of memory\n", program_.c_str());
  }
}

std::string_view kind_name(Ending::Kind kind) {
  switch (kind) {
    case Ending::Kind::ended: return "ended";
    case Ending::Kind::halted: return "halted";
    case Ending::Kind::suspect: return "suspect";
    case Ending::Kind::failed: return "failed";
    case Ending::Kind::interrupted: return "interrupted";
  }
  return "ended";
}

}  // namespace fio
