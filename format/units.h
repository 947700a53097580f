// Units: fixed unit numbers connected to text files, the console, or unformatted
// sequential tapes. Unit 5 starts as standard input and unit 6 as standard output;
// opening a file on a unit replaces whatever it was connected to.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace format {

#if defined(_WIN32) || defined(TVM_FORCE_CRLF)
inline constexpr bool default_crlf = true;
#else
inline constexpr bool default_crlf = false;
#endif

// Thrown to end the run from any depth; the run's boundary (format::run_to_end)
// catches it, closes the units and gives the status.
struct RunEnd {
  int status;
};

class Units;
class Format;
struct Arg;

// What ended a run from inside, for its run layer. The first three are the
// program's own ends: its files are kept as it wrote them. The others are
// stops by the run's surroundings: what it wrote is kept beside the files of
// earlier runs, never over them.
enum class StopKind : std::uint8_t {
  none,         // the run went to its end, or stop() ended it
  program,      // fail(): one of the run's own errors (its input, a format)
  rejected,     // reject(): the program refused its input with a message of its own
  refused,      // an input that is one of the run's own files
  system,       // a file could not be created, written, read or closed
  memory,       // the run could not get memory
  exception,    // any other exception
  interrupted,  // interrupt()
};

// The files that a run creates, as its run layer keeps them: where each one
// is written, and which inputs the run may read.
class FileKeeper {
 public:
  // The path at which to create the file whose own path is final; empty, with
  // errno set, when it may not be made.
  virtual std::string place(const std::string& final) = 0;
  // Why the input at path (shown: how the run names it) may not be read, or
  // empty; an input that may be read is remembered as one.
  virtual std::string refusal(const std::string& path, std::string_view shown) = 0;
  // The units are closed: stop says how their run ended.
  virtual void closed(StopKind stop) = 0;

 protected:
  ~FileKeeper() = default;
};

// Sees every formatted and list-directed output statement of the Units it is
// set on, before the statement is carried out (benchmarks replay a run's
// statements from it). The items only point at the caller's values.
class StatementLog {
 public:
  virtual void formatted(int unit, const Format& format, std::span<const Arg> items) = 0;
  virtual void listed(int unit, std::span<const Arg> items) = 0;
  // The records of the formatted statement just seen go to unit `to` as well.
  virtual void copied(int to) = 0;

 protected:
  ~StatementLog() = default;
};

// A sequential text output: records are appended through a fixed buffer.
// Blanks of an X skip are held back and only written when something follows
// them in the same record. A write that the file refuses ends the run through
// the Units that own the output.
class TextOut {
 public:
  static constexpr int buffer_size = 1 << 16;  // reserve() is good for this many

  void put(char c) {
    if (pending_ > 0 || used_ == cap_) return put_slow(c);
    buf_[static_cast<std::size_t>(used_++)] = c;
  }
  void put(std::string_view s);
  void skip(int n);  // move n columns right
  // Room for n characters at the current column (pending blanks written first);
  // the caller fills them and then calls commit(n).
  char* reserve(int n) {
    if (pending_ > 0 || n > cap_ - used_) return reserve_slow(n);
    return buf_.get() + used_;
  }
  void commit(int n) { used_ += n; }
  // The characters that end a record, when an end needs nothing else done (no
  // console to write out): "\n" or "\r\n"; empty otherwise.
  std::string_view plain_record_end() const { return console_ ? "" : crlf_ ? "\r\n" : "\n"; }
  void end_record() {
    pending_ = 0;
    if (console_ || cap_ - used_ < 2) return end_record_slow();
    if (crlf_) buf_[static_cast<std::size_t>(used_++)] = '\r';
    buf_[static_cast<std::size_t>(used_++)] = '\n';
  }
  bool flush();                                      // false when the file refused the data
  std::int64_t written() const { return written_; }  // characters passed on so far
  bool failed() const { return failed_; }
  // Connected to no file: what is written is dropped, and the statements of
  // the format engine skip their editing.
  bool discards() const { return discard_; }

  std::string_view name() const { return name_; }

 private:
  friend class Units;
  std::string name_;
  std::FILE* file_ = nullptr;      // nullptr: memory sink
  bool owned_ = false;             // fclose on close
  bool console_ = false;           // written out at the end of every record
  std::string* memory_ = nullptr;  // in-memory sink (tests, fuzzing)
  std::unique_ptr<char[]> buf_;
  int cap_ = 0;
  int used_ = 0;
  int pending_ = 0;
  bool crlf_ = false;
  bool failed_ = false;
  bool reported_ = false;  // its failure is already on standard error
  bool discard_ = false;   // no file: the data are dropped
  int error_ = 0;          // errno of the failed write
  std::int64_t written_ = 0;
  Units* owner_ = nullptr;
  int unit_ = 0;
  void blanks();
  void put_slow(char c);
  char* reserve_slow(int n);
  void end_record_slow();
  void spill();      // empties the buffer; a refused write ends the run
  bool write_out();  // empties the buffer; false when the file refused it
};

// A sequential text input, read record by record. A record ends at a line feed;
// a carriage return before it belongs to the line end. A last record without a
// line feed is still a record; an empty file has none. A console record longer
// than max_console_record characters (standard input that never ends, such as
// /dev/zero) ends the run through the owning Units.
class TextIn {
 public:
  static constexpr std::size_t max_console_record = std::size_t{1} << 16;

  // The next record, without its line end; false at end of file. The view stays
  // valid until the next call.
  bool next_record(std::string_view& record);
  bool at_end();
  std::int64_t record_number() const { return records_; }  // records read so far

  std::string_view name() const { return name_; }
  // Where it was opened (its name, or the name in the input directory).
  std::string_view path() const { return path_; }

 private:
  friend class Units;
  std::string name_;
  std::string path_;
  std::string data_;  // the whole file, read when it is opened
  std::size_t pos_ = 0;
  bool console_ = false;  // read line by line from standard input
  std::string line_;      // the last console line
  bool console_eof_ = false;
  std::int64_t records_ = 0;
  Units* owner_ = nullptr;
  int unit_ = 0;
  bool next_console_record(std::string_view& record);
};

// An unformatted sequential file: records framed by 4-byte little-endian byte
// counts before and after the data. A record written after a rewind or a read
// is the last record of the file: what followed it is gone. A failing write,
// rewind or endfile ends the run through the owning Units.
class Tape {
 public:
  bool write_record(const void* data, std::int32_t bytes);
  // Reads the next record; returns its length, or -1 at end of file or on a
  // damaged record. At most cap bytes are stored into dst: the rest of a longer
  // record is skipped (its full length is still returned).
  std::int32_t read_record(void* dst, std::int32_t cap);
  bool rewind();
  bool endfile();  // the file ends after the current position

  std::string_view name() const { return name_; }

 private:
  friend class Units;
  enum class Last : std::uint8_t { none, read, write };
  std::string name_;
  std::FILE* file_ = nullptr;    // nullptr: a tape that discards (writes dropped, reads find nothing)
  std::unique_ptr<char[]> buf_;  // the stream's buffer, given at open: no read or write allocates one
  Last last_ = Last::none;
  bool beyond_ = false;  // the file may hold records after the position
  Units* owner_ = nullptr;
  int unit_ = 0;
  void turn(Last next);                        // reads and writes must be separated by a seek
  [[noreturn]] void refuse(const char* what);  // ends the run
};

// What ended a run from inside (Units::stopped()). The first stop is the one
// kept; kind none: the run went to its end.
struct RunStop {
  StopKind kind = StopKind::none;
  // The line that tells it, without the program's name ("cannot write
  // runs/x/tarvex.dbg: No space left on device"; empty for none).
  std::string message;
  int error = 0;          // the errno of the stop (a file not opened, made or written), or 0
  bool on_input = false;  // about an input: it cannot be opened, or a record of it read
  int signal = 0;         // the signal of an interrupt, or 0
  // What made the program end the run by stop() before its input was done.
  std::string_view reason() const { return {reason_, reason_length}; }
  char reason_[256] = {};  // kept without allocating
  std::size_t reason_length = 0;
};

// Where a run's files go and who hears of its stops (Units::setup()).
struct UnitsSetup {
  // Files that the run creates (open_replace, open_tape) go into directory;
  // files it reads are opened where they are named. Empty: the working
  // directory.
  std::string directory;
  // An input opened by a name that the run read (open_old: a name at the
  // prompt, a deck named on a card) is looked for here when the name is
  // relative; it keeps its name as read. Empty: the working directory.
  std::string input_directory;
  // The files the run creates are made where the keeper places them, and it
  // is asked about every input before it is read (frontend/ keeps a run's
  // files as one transaction). nullptr: made where they are named.
  FileKeeper* keeper = nullptr;
  // The input at alias_path is named alias_shown in every text of the run
  // ("Reading from", diagnostics, the names its observers see).
  std::string alias_path, alias_shown;
  // A signal set in this flag (by a handler, or another thread) is an
  // interrupt of the run also where it waits for a file: an open or a read
  // that the signal cuts short ends the run by interrupt().
  const std::atomic<int>* interrupt_flag = nullptr;
  // Diagnostic lines are appended here (each ending in a line feed) instead
  // of going to standard error; nullptr: standard error.
  std::string* diagnostics = nullptr;
  // The line that tells why the run ended from inside stays data
  // (RunStop::message) and is not written to the diagnostics: the run layer
  // tells it, naming the input.
  bool quiet_stops = false;
};

class Units {
 public:
  static constexpr int max_unit = 99;

  // program: the name that starts every diagnostic line.
  explicit Units(std::string_view program, bool crlf = default_crlf);
  ~Units();
  Units(const Units&) = delete;
  Units& operator=(const Units&) = delete;

  // Connect a file; false when it cannot be opened (the unit is then unchanged).
  // Trailing blanks of the name are not part of it. Reopening the name a unit
  // already writes starts the file afresh. An input is read whole when it is
  // opened; one longer than max_input (a device such as /dev/zero never ends)
  // counts as a file that cannot be opened.
  static constexpr std::size_t max_input = std::size_t{1} << 28;
  bool open_old(int unit, std::string_view name);      // existing text file, read only
  bool open_named(int unit, std::string_view name);    // the same, the name taken as it is, blanks and all
  int open_error() const { return open_error_; }       // errno of the last input that could not be opened
  bool open_replace(int unit, std::string_view name);  // text file created anew, write only
  bool open_tape(int unit, std::string_view name);     // unformatted, created anew, read and write
  // The same, but a file that cannot be created ends the run: "cannot create
  // <path>: <reason>" on the unit (which may still be the console), status 2.
  void create(int unit, std::string_view name);
  void create_tape(int unit, std::string_view name);

  // Tests and fuzzing: a unit whose output is collected in memory, or whose
  // input comes from memory.
  void open_memory_out(int unit);
  const std::string& memory_out(int unit) const;
  void open_memory_in(int unit, std::string_view text, std::string_view name = "memory");
  // Benchmarks: a unit whose records are edited in full and then dropped.
  void open_sink(int unit);

  void set_statement_log(StatementLog* log) { log_ = log; }
  StatementLog* statement_log() const { return log_; }

  bool is_open(int unit) const;
  std::string_view name(int unit) const;  // the file name, or "console"

  TextOut& out(int unit);  // ends the run with a diagnostic if unit is not a text output
  TextIn& in(int unit);    // likewise for a text input
  Tape& tape(int unit);    // likewise for a tape

  // Ends the run on one of its own errors: one line "<program>: unit N
  // (name): what" on standard error ("<program>: unit N: what" for a unit not
  // connected, "<program>: what" without a unit), exit status 2. Output of
  // every unit is flushed first.
  [[noreturn]] void fail(int unit, std::string_view what);
  [[noreturn]] void fail(std::string_view what);
  // Ends the run as fail(what) does, because the input named to it cannot be
  // opened (error: the errno of the open).
  [[noreturn]] void fail_open(std::string_view what, int error);
  // Ends the run on a fault in what the input on unit holds (a field that
  // cannot be read, a value the program cannot take): one line "<program>:
  // <file>: line N: what", N the record read last ("<program>: <file>:
  // what" before the first record, or at_end, at the end of the file;
  // "standard input" for the console), exit status 2.
  [[noreturn]] void fail_input(int unit, std::string_view what, bool at_end = false);
  // Ends the run, status 2, because the program refuses its input: the line
  // is the program's own text, as it is (the report has it too).
  [[noreturn]] void reject(std::string_view line);
  // Ends the run on a file that cannot be made or written: "<program>: unit
  // N (name): <action> failed: <reason>" (for a file that cannot be created
  // "... cannot create <path>: <reason>"), status 2. error: the errno.
  [[noreturn]] void fail_system(int unit, std::string_view action, int error);
  // Ends the run normally (status 0). reason: what made the program end the run
  // before its input was done, kept for the caller (RunStop::reason()).
  [[noreturn]] void stop(std::string_view reason = {});
  // Ends the run after an interrupt by the signal: exit status 128 + signal.
  [[noreturn]] void interrupt(int signal);
  // The signal of the interrupt flag (UnitsSetup), 0 when none is set.
  int interrupt_asked() const { return setup_.interrupt_flag == nullptr ? 0 : setup_.interrupt_flag->load(); }
  // Memory ran out, or another exception ended the run (what: its text):
  // "<program>: out of memory" or "<program>: <what>" to the diagnostics.
  void ran_out_of_memory() noexcept;
  void ended_by_exception(std::string_view what);

  // What ended the run from inside.
  const RunStop& stopped() const { return stop_; }

  // Flushes and closes every unit. Returns status, or 2 (after a diagnostic)
  // when buffered output could not be written; the file keeper is told how
  // the run ended.
  int close_all(int status);

  bool crlf() const { return crlf_; }

  // Where the files go, who hears of the stops: set before the first open.
  UnitsSetup& setup() { return setup_; }
  const UnitsSetup& setup() const { return setup_; }
  // The path at which open_old looks for an input of this name.
  std::string input_path(std::string_view name) const;
  // The path under which a created file of this name is opened.
  std::string path(std::string_view name) const;
  // Discarding (a run that costs computing only): from now on the files the
  // run creates are not made. Their units and the console output unit 6 take
  // what is written and drop it; a tape keeps no record, so a read finds its
  // end at once. Inputs are read as always.
  void set_discard();
  bool discards() const { return discard_; }
  // The file of this name is not made: its unit takes what is written and
  // drops it (a tape keeps no record).
  void discard_file(std::string_view name) { discarded_.emplace_back(name); }

  // One line to the diagnostics (standard error or the sink).
  void diagnostic(std::string_view line);
  std::string_view program() const { return program_; }

 private:
  struct Slot;
  std::string program_;
  bool crlf_;
  bool failing_ = false;  // inside fail(): flush quietly, never fail again
  bool discard_ = false;
  UnitsSetup setup_;
  StatementLog* log_ = nullptr;
  bool created(int unit) const;  // a file the run created, not an input or the console
  std::unique_ptr<Slot[]> slots_;
  Slot& slot(int unit);                 // ends the run for a unit number out of range
  bool release(int unit, bool report);  // flush and close; false on a failure
  std::string unit_text(int unit) const;
  void flush_quietly();
  // Opens a file for the unit, then closes what the unit held; nullptr (unit
  // unchanged) when the file cannot be opened.
  std::FILE* connect(int unit, std::string_view name, std::FILE* (*open)(const char*), std::string& path);
  void install_out(int unit, std::string_view name, std::FILE* f, bool owned, bool console);
  bool install_discard(int unit, std::string_view name, bool tape);
  bool open_input(int unit, std::string_view name, std::string path);
  [[noreturn]] void create_failed(int unit, std::string_view name, int error);
  bool discarded(std::string_view name) const;
  // A system call cut short by a signal (errno EINTR): an interrupt of the run
  // when its flag is set; false (try again) when it is not.
  void interrupted_call();
  // How a unit is named in a line that tells the input: a created file by
  // its path, the console as "standard output" or "standard input".
  std::string where(int unit) const;
  // The unit reads the run's own input, which the line of the run names.
  bool own_input(int unit) const;
  // Notes the first stop (kind and message) and, unless stops are quiet,
  // writes line to the diagnostics.
  void note_stop(StopKind kind, std::string message, std::string_view line, int error = 0, bool on_input = false);

  bool closed_ = false;
  bool closing_ = false;  // inside close_all()
  RunStop stop_;
  std::vector<std::string> discarded_;
  int open_error_ = 0;
};

}  // namespace format
