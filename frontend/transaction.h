// The files of a run as one transaction. Every file is written under a
// temporary name beside its own (".<name>.<process>.tmp"). A run that ends as
// the program means it to end (normally, halted, or on one of its own
// messages) puts them in place under their names and removes the program's
// files of earlier runs that it did not write. A run that its surroundings
// stop (a file that cannot be made or written, memory, an exception), that
// is refused or interrupted leaves the earlier files as they are and keeps
// its own as "<name>.partial" (a VTK frame as "<stem>.partial.vtu"): whole
// records only, and a VTK index that names the .partial frames it belongs
// with, so that it opens as it is. Nothing is ever renamed over or
// removed but the program's own names (runfiles.h), regular files that the
// user may write, never an input of the run, never a file the run was not
// let replace.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "format/units.h"
#include "frontend/runfiles.h"
#include "platform/fs.h"

namespace frontend {

class RunFiles final : public format::FileKeeper {
 public:
  RunFiles(const Program& program, std::string dir);
  ~RunFiles();  // not finished: what was written is kept as .partial
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;

  std::string place(const std::string& final) override;
  std::string refusal(const std::string& path, std::string_view shown) override;
  void closed(format::StopKind stop) override;

  // A set of units of the run was stopped in a way that keeps its files as
  // .partial files.
  bool keeps_partial() const { return partial_; }

  // Ends the transaction: the files in place, or (partial) as .partial
  // files. Returns "" or why a file could not be put in place ("cannot put
  // runs/x/tarvex.out in place: ..."; the others are then kept as .partial).
  std::string finish(bool partial);

 private:
  struct Staged {
    std::string temp, final;
  };
  const Program& program_;
  std::string dir_;
  std::vector<Staged> staged_;            // in the order they were first made
  std::vector<std::string> as_is_;        // made where they are named: links, devices
  std::vector<std::string> refused_;      // the program's files that the run may not replace
  std::vector<platform::FileId> inputs_;  // every input the run has read
  bool partial_ = false;
  bool finished_ = false;

  std::string commit();
  void keep_partial();
  void remove_strays(bool partial);
  bool ours(const std::string& final) const;
  std::string kept_path(const std::string& final) const;  // where a .partial file is kept
  bool is_input(const std::string& path) const;
  // The series among the staged files, rewritten to name the .partial frames.
  void keep_series(const Staged& series);
};

}  // namespace frontend
