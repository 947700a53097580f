/*
 * Connects numbered units to buffered text outputs, text inputs held in memory, the console and
 * framed binary tapes, and turns their failures into the end of a run. Output collects in a unit's
 * buffer until spill() or write_out() passes it on. Opening a unit first flushes the old output,
 * then obtains the new file, and only then releases the old connection, so a file that cannot be
 * opened leaves the unit connected as it was. The failure methods flush the units, note the first
 * stop and throw RunEnd; close_all() then releases every unit and settles the exit status.
 */
#include "format/units.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "format/text.h"
#include "platform/fs.h"

namespace format {

// ---------------------------------------------------------------- TextOut

bool TextOut::write_out() {
  // After a failed write the output stays failed: later data is dropped here, and each further
  // call returns false again.
  if (failed_) {
    used_ = 0;
    return false;
  }
  written_ += used_;
  if (memory_ != nullptr) {
    memory_->append(buf_.get(), static_cast<std::size_t>(used_));
    used_ = 0;
    return true;
  }
  // No file and no memory string: the characters count in written_ and are then dropped, which is
  // how sinks and discarding units work.
  if (file_ == nullptr) {
    used_ = 0;
    return true;
  }
  std::size_t n = static_cast<std::size_t>(used_);
  used_ = 0;
  const char* at = buf_.get();
  for (;;) {
    errno = 0;
    // n is 0 when the buffer was empty, or on a retry after all bytes went out but the console
    // flush was cut short; then only the flush is repeated.
    const std::size_t put = n == 0 ? 0 : std::fwrite(at, 1, n, file_);
    bool ok = put == n;
    if (ok && console_) ok = std::fflush(file_) == 0;
    if (ok) return true;
    // A write that a signal cuts short (a pipe that is full) goes on unless
    // the signal asks the run to stop.
    if (errno == EINTR && owner_ != nullptr && owner_->interrupt_asked() == 0) {
      // The stream's error mark is cleared and the bytes already taken are stepped over, so the
      // retry does not write them twice. With 100 bytes to go and 60 taken, it continues with the
      // last 40.
      std::clearerr(file_);
      at += put;
      n -= put;
      continue;
    }
    failed_ = true;
    error_ = errno;
    return false;
  }
}

// The reporting form of write_out(): the first failure ends the run by an exception. Once
// reported_ is set, later failures return quietly with the buffer emptied, so callers find room
// either way.
void TextOut::spill() {
  if (write_out()) return;
  if (owner_ != nullptr && !reported_) {
    reported_ = true;
    if (error_ == EINTR && owner_->interrupt_asked() != 0) owner_->interrupt(owner_->interrupt_asked());
    owner_->fail_system(unit_, "write", error_);
  }
}

// Writes the held-back blanks in pieces that fit the buffer. With 70000 pending and an empty
// buffer of 65536, the first pass fills it, and the second spills it and writes the other 4464.
void TextOut::blanks() {
  while (pending_ > 0) {
    if (used_ == cap_) spill();
    int k = std::min(pending_, cap_ - used_);
    std::memset(buf_.get() + used_, ' ', static_cast<std::size_t>(k));
    used_ += k;
    pending_ -= k;
  }
}

void TextOut::skip(int n) {
  // The sum is capped at INT_MAX before it can overflow, and a zero or negative n moves nothing.
  if (n > 0) pending_ = n > INT_MAX - pending_ ? INT_MAX : pending_ + n;
}

void TextOut::put_slow(char c) {
  if (pending_ > 0) blanks();
  if (used_ == cap_) spill();
  buf_[static_cast<std::size_t>(used_++)] = c;
}

void TextOut::put(std::string_view s) {
  // The quick path needs no pending blanks, since those belong before s. Text longer than the free
  // room is copied below in pieces, with a spill whenever the buffer is full.
  if (pending_ == 0 && s.size() <= static_cast<std::size_t>(cap_ - used_)) {
    std::memcpy(buf_.get() + used_, s.data(), s.size());
    used_ += static_cast<int>(s.size());
    return;
  }
  if (pending_ > 0) blanks();
  while (!s.empty()) {
    if (used_ == cap_) spill();
    std::size_t k = std::min(s.size(), static_cast<std::size_t>(cap_ - used_));
    std::memcpy(buf_.get() + used_, s.data(), k);
    used_ += static_cast<int>(k);
    s.remove_prefix(k);
  }
}

// Pending blanks go first, because they take room in the buffer and move the position at which the
// caller's n characters start.
char* TextOut::reserve_slow(int n) {
  if (pending_ > 0) blanks();
  if (n > cap_ - used_) {
    spill();
    if (n > cap_) {  // wider than any field of a format; not reached by the engine
      cap_ = n;
      // The spill has just emptied the old buffer, so replacing it loses no characters.
      buf_ = std::make_unique<char[]>(static_cast<std::size_t>(cap_));
    }
  }
  return buf_.get() + used_;
}

void TextOut::end_record_slow() {
  // Room for two bytes is made first, so that a carriage return and its line feed fit without
  // another check.
  if (cap_ - used_ < 2) spill();
  if (crlf_) buf_[static_cast<std::size_t>(used_++)] = '\r';
  buf_[static_cast<std::size_t>(used_++)] = '\n';
  if (console_) spill();
}

// Reports a refusal only by its result. Unlike spill() it does not throw, and reported_ stays
// unset, so release() can still tell the failure.
bool TextOut::flush() { return write_out(); }

// ---------------------------------------------------------------- TextIn

bool TextIn::next_console_record(std::string_view& record) {
  if (console_eof_) return false;
  line_.clear();
  // A read that a signal cuts short is an interrupt of the run when the
  // signal asks for one, and goes on when it does not.
  auto next = [this] {
    for (;;) {
      errno = 0;
      const int c = std::getc(stdin);
      if (c != EOF || errno != EINTR || owner_ == nullptr) return c;
      std::clearerr(stdin);
      // interrupt() throws, so the loop reads on only when no interrupt is asked for.
      if (owner_->interrupt_asked() != 0) owner_->interrupt(owner_->interrupt_asked());
    }
  };
  int c = next();
  if (c == EOF) {
    console_eof_ = true;
    return false;
  }
  // One character more than the bound is kept: it may be the carriage return
  // of the line end.
  for (; c != EOF && c != '\n'; c = next()) {
    if (line_.size() > max_console_record) break;
    line_.push_back(static_cast<char>(c));
  }
  // The carriage return goes before the length is checked: 65536 characters followed by "\r\n" are
  // 65537 kept characters, and removing the return brings the record back within the bound.
  if (c == '\n' && !line_.empty() && line_.back() == '\r') line_.pop_back();
  if (line_.size() > max_console_record) {
    std::string what = cat("record longer than ", max_console_record, " characters");
    if (owner_ != nullptr) owner_->fail(unit_, what);
    // Reached only without an owner, since fail() does not return.
    throw RunEnd{2};
  }
  ++records_;
  record = line_;
  return true;
}

bool TextIn::next_record(std::string_view& record) {
  if (console_) return next_console_record(record);
  if (pos_ >= data_.size()) return false;
  std::size_t lf = data_.find('\n', pos_);
  std::size_t end = lf == std::string::npos ? data_.size() : lf;
  std::size_t stop = end;
  // The test against pos_ keeps an empty record from looking at a character before its own start.
  // For "AB\r\nCD" the first call gives "AB" and sets pos_ to 4, and the second gives "CD". A
  // carriage return at the end of the data with no line feed after it stays in the record.
  if (lf != std::string::npos && stop > pos_ && data_[stop - 1] == '\r') --stop;
  record = std::string_view(data_).substr(pos_, stop - pos_);
  pos_ = lf == std::string::npos ? data_.size() : lf + 1;
  ++records_;
  return true;
}

bool TextIn::at_end() {
  if (!console_) return pos_ >= data_.size();
  if (console_eof_) return true;
  // The console can only be probed by reading a character, so this may wait for input. The
  // character is pushed back for the next record to start with.
  int c = std::getc(stdin);
  if (c == EOF) return true;
  std::ungetc(c, stdin);
  return false;
}

// ---------------------------------------------------------------- Tape

namespace {

void put_count(unsigned char* b, std::int32_t n) {
  // Shifting the unsigned value puts the low byte first whatever the machine's byte order: 258
  // becomes the bytes 2, 1, 0, 0.
  auto u = static_cast<std::uint32_t>(n);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
}

std::int32_t get_count(const unsigned char* b) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(b[i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

}  // namespace

void Tape::turn(Last next) {
  // C streams open for update need a positioning call between a write and a read. Seeking by 0
  // meets that rule without moving the position; repeated operations of one kind skip it.
  if (last_ != Last::none && last_ != next) std::fseek(file_, 0, SEEK_CUR);
  last_ = next;
}

// Takes errno as it stands, so callers clear it beforehand and call this right after the operation
// that failed.
void Tape::refuse(const char* action) {
  if (owner_ != nullptr) owner_->fail_system(unit_, action, errno);
  throw RunEnd{2};
}

bool Tape::write_record(const void* data, std::int32_t bytes) {
  if (file_ == nullptr) return true;
  // A negative length is written as an empty record: two counts of 0 with nothing between them,
  // and data is not touched.
  if (bytes < 0) bytes = 0;
  turn(Last::write);
  errno = 0;
  // The record written after a rewind or a read becomes the last one of the
  // tape: whatever the file held beyond it is cut off first.
  if (beyond_ && !platform::truncate_here(file_)) refuse("write");
  // Only the first write after a rewind or a read has to cut the file; the writes that follow are
  // already at its end.
  beyond_ = false;
  unsigned char count[4];
  put_count(count, bytes);
  bool ok =
      std::fwrite(count, 1, 4, file_) == 4 &&
      (bytes == 0 || std::fwrite(data, 1, static_cast<std::size_t>(bytes), file_) == static_cast<std::size_t>(bytes)) &&
      std::fwrite(count, 1, 4, file_) == 4;
  if (!ok) refuse("write");
  return true;
}

std::int32_t Tape::read_record(void* dst, std::int32_t cap) {
  if (file_ == nullptr) return -1;
  turn(Last::read);
  // Set before anything is read, so a write cuts off the rest of the file even when this read
  // fails.
  beyond_ = true;
  unsigned char count[4];
  if (std::fread(count, 1, 4, file_) != 4) return -1;
  std::int32_t n = get_count(count);
  if (n < 0) return -1;
  // keep is the part that fits dst. For a record of 100 bytes and a cap of 80, 80 are stored, 20
  // are skipped by the seek, and 100 is returned. The test for a negative n above also gives clamp
  // a valid range.
  std::int32_t keep = std::clamp(cap, 0, n);
  if (keep > 0 && std::fread(dst, 1, static_cast<std::size_t>(keep), file_) != static_cast<std::size_t>(keep))
    return -1;
  if (n > keep && std::fseek(file_, n - keep, SEEK_CUR) != 0) return -1;
  unsigned char tail[4];
  // The count behind the data must repeat the one before it. On a mismatch dst has already been
  // filled, so its contents mean nothing when -1 is returned.
  if (std::fread(tail, 1, 4, file_) != 4 || get_count(tail) != n) return -1;
  return n;
}

bool Tape::rewind() {
  if (file_ == nullptr) return true;
  errno = 0;
  // The flush comes first so that buffered records which cannot be written are noticed here.
  if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) refuse("rewind");
  // The seek already separates reads from writes, so turn() need not seek again.
  last_ = Last::none;
  beyond_ = true;
  return true;
}

bool Tape::endfile() {
  if (file_ == nullptr) return true;
  errno = 0;
  // The seek by 0 writes out buffered records and settles the position before the file is cut
  // there.
  if (std::fseek(file_, 0, SEEK_CUR) != 0 || !platform::truncate_here(file_)) refuse("end of file mark");
  last_ = Last::none;
  beyond_ = false;
  return true;
}

// ---------------------------------------------------------------- Units

struct Units::Slot {
  enum class Use : std::uint8_t { none, out, in, tape };
  Use use = Use::none;
  TextOut out;
  TextIn in;
  Tape tape;
  std::string memory;
};

namespace {

// File names are compared and opened without their trailing blanks.
std::string_view trimmed(std::string_view name) {
  // Only trailing blanks go: "OUT  " becomes "OUT", leading blanks stay, and a name of blanks
  // alone becomes empty, which usable() refuses.
  std::size_t n = name.find_last_not_of(' ');
  return n == std::string_view::npos ? std::string_view() : name.substr(0, n + 1);
}

// An embedded null character would end the name early when it is passed on as a C string, so
// another file would be opened.
bool usable(std::string_view name) { return !name.empty() && name.find('\0') == std::string_view::npos; }

// ": <the system's words for error>", or nothing without one.
std::string reason(int error) { return error == 0 ? std::string() : cat(": ", std::strerror(error)); }

}  // namespace

// One slot more than max_unit is made, so that unit numbers 0 to 99 index the array directly.
Units::Units(std::string_view program, bool crlf)
    : program_(program), crlf_(crlf), slots_(std::make_unique<Slot[]>(max_unit + 1)) {
  platform::binary_stdout();
  Slot& in = slots_[5];
  in.use = Slot::Use::in;
  in.in.name_ = "console";
  in.in.console_ = true;
  in.in.owner_ = this;
  in.in.unit_ = 5;
  install_out(6, "console", stdout, false, true);
}

// After close_all() the units are already released and closed_ is set, so the keeper is not told a
// second time.
Units::~Units() {
  failing_ = true;  // nothing is reported any more
  try {
    for (int u = 0; u <= max_unit; ++u) release(u, false);
  } catch (...) {  // no memory left: what is not closed yet the system closes
  }
  // Never closed by the end of a run: its files are not the program's to keep.
  if (setup_.keeper != nullptr && !closed_) setup_.keeper->closed(StopKind::exception);
}

Units::Slot& Units::slot(int unit) {
  // fail() throws, so the index below is within the array. Methods that take a unit from outside
  // go through here or is_open() before they index slots_.
  if (unit < 0 || unit > max_unit) fail(cat("unit ", unit, " does not exist"));
  return slots_[static_cast<std::size_t>(unit)];
}

std::string Units::path(std::string_view name) const {
  name = trimmed(name);
  if (setup_.directory.empty()) return std::string(name);
  // Directory "runs/x" and name "OUT " give "runs/x/OUT" on a POSIX system. An absolute name
  // replaces the directory, by the rule of the path operator.
  return (std::filesystem::path(setup_.directory) / std::filesystem::path(name)).string();
}

void Units::diagnostic(std::string_view line) {
  if (setup_.diagnostics != nullptr) {
    setup_.diagnostics->append(line);
    setup_.diagnostics->push_back('\n');
    return;
  }
  // The view need not end in a null character, so its length is passed along.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

// A file the run created is named where it lies.
bool Units::created(int unit) const {
  if (!is_open(unit)) return false;
  const Slot& s = slots_[static_cast<std::size_t>(unit)];
  return (s.use == Slot::Use::out && s.out.owned_) || s.use == Slot::Use::tape;
}

// ": unit N (name): ", or ": unit N: " for a unit that is not connected.
std::string Units::unit_text(int unit) const {
  std::string_view n = name(unit);
  if (n.empty()) return cat(": unit ", unit, ": ");
  return cat(": unit ", unit, " (", created(unit) ? path(n) : std::string(n), "): ");
}

std::string Units::where(int unit) const {
  std::string_view n = name(unit);
  if (n.empty()) return cat("unit ", unit);
  if (created(unit)) return path(n);
  if (unit == 6 && n == "console") return "standard output";
  if (unit == 5 && n == "console") return "standard input";
  return std::string(n);
}

void Units::note_stop(StopKind kind, std::string message, std::string_view line, int error, bool on_input) {
  // What fails as the units close after a stop is a part of that stop.
  if (closing_ && stop_.kind != StopKind::none) return;
  // A later stop outside close_all() still gets its line here, though it does not replace the one
  // kept.
  if (!setup_.quiet_stops) diagnostic(line);
  if (stop_.kind != StopKind::none) return;  // the first stop is the one kept
  stop_.kind = kind;
  stop_.message = std::move(message);
  stop_.error = error;
  stop_.on_input = on_input;
}

// Returns false for any failure of the output, including one reported earlier, while told is set
// only for a failure that still needs a line. The unit number must already be checked, and the
// unit is disconnected whatever the result.
bool Units::release(int unit, bool report_failure) {
  Slot& s = slots_[static_cast<std::size_t>(unit)];
  bool ok = true;
  bool told = false;
  int error = 0;
  if (s.use == Slot::Use::out) {
    TextOut& o = s.out;
    ok = o.write_out();
    if (o.owned_ && o.file_ != nullptr) {
      errno = 0;
      // The file is closed even after a failed write, but then the error of that write is kept,
      // not the one from closing.
      if (std::fclose(o.file_) != 0 && ok) {
        ok = false;
        o.error_ = errno;
      }
    } else if (o.file_ != nullptr && ok) {
      ok = std::fflush(o.file_) == 0;
      if (!ok) o.error_ = errno;
    }
    o.file_ = nullptr;
    if (!ok && !o.reported_) {  // a failure told before still makes the status 2
      o.reported_ = true;
      error = o.error_;
      told = true;
    }
  } else if (s.use == Slot::Use::tape && s.tape.file_ != nullptr) {
    errno = 0;
    if (std::fclose(s.tape.file_) != 0) {
      ok = false;
      error = errno;
      told = true;
    }
    s.tape.file_ = nullptr;
  }
  // This comes before the slot is cleared, because the texts take the unit's name from it.
  if (told && report_failure)
    note_stop(StopKind::system, cat("cannot write ", where(unit), reason(error)),
              cat(program_, unit_text(unit), "write failed", reason(error)), error);
  s.use = Slot::Use::none;
  s.in = TextIn{};
  // This frees the buffer that the stream was given, so the file has to be closed by now.
  s.tape = Tape{};
  s.out.name_.clear();
  s.out.memory_ = nullptr;
  s.out.console_ = false;
  return ok;
}

void Units::install_out(int unit, std::string_view name, std::FILE* f, bool owned, bool console) {
  Slot& s = slots_[static_cast<std::size_t>(unit)];
  TextOut& o = s.out;
  // The buffer is taken out before the reset and put back after it, so reopening a unit does not
  // allocate again. Anything still in it is forgotten, so a connected unit must be released first.
  std::unique_ptr<char[]> buf = std::move(o.buf_);
  int cap = o.cap_;
  o = TextOut{};
  if (buf == nullptr || cap < TextOut::buffer_size) {
    buf = std::make_unique<char[]>(TextOut::buffer_size);
    cap = TextOut::buffer_size;
  }
  o.buf_ = std::move(buf);
  o.cap_ = cap;
  o.name_ = name;
  o.file_ = f;
  o.owned_ = owned;
  o.console_ = console;
  o.crlf_ = crlf_;
  o.owner_ = this;
  o.unit_ = unit;
  s.use = Slot::Use::out;
}

std::string Units::input_path(std::string_view name) const {
  name = trimmed(name);
  const std::filesystem::path p(name);
  // An absolute name is used as it is, and an empty one stays empty instead of becoming the
  // directory itself.
  if (setup_.input_directory.empty() || name.empty() || p.is_absolute()) return std::string(name);
  return (std::filesystem::path(setup_.input_directory) / p).string();
}

bool Units::open_old(int unit, std::string_view name) {
  name = trimmed(name);
  if (!usable(name)) {
    open_error_ = ENOENT;
    return false;
  }
  return open_input(unit, name, input_path(name));
}

bool Units::open_named(int unit, std::string_view name) { return open_input(unit, name, std::string(name)); }

bool Units::open_input(int unit, std::string_view name, std::string path) {
  Slot& s = slot(unit);
  open_error_ = ENOENT;
  if (!usable(name)) return false;
  // spill() is called only to report the failure write_out() has just marked, which ends the run.
  if (s.use == Slot::Use::out && !s.out.write_out()) s.out.spill();  // it may be the file asked for
  // A file too long to be an input is refused before it is read.
  if (platform::regular_size(path.c_str()) > static_cast<std::int64_t>(max_input)) {
    open_error_ = EFBIG;
    return false;
  }
  std::FILE* f = nullptr;
  for (;;) {  // a FIFO waits for its writer
    errno = 0;
    f = platform::open_read(path.c_str());
    if (f != nullptr || errno != EINTR) break;
    interrupted_call();
  }
  if (f == nullptr) {
    open_error_ = errno;
    return false;
  }
  std::string data;
  char chunk[1 << 14];
  bool bad = false;
  for (;;) {
    errno = 0;
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
    // data is at most max_input long here, so the subtraction cannot wrap below zero. The test
    // comes before the append, so the bound is not passed even for a moment.
    bad = n > max_input - data.size();
    if (bad) break;
    data.append(chunk, n);
    if (n == sizeof chunk) continue;
    // A short read is the end of the file or an error. Only an error caused by a signal is worth
    // another try.
    if (std::ferror(f) == 0 || errno != EINTR) break;
    std::clearerr(f);
    // interrupted_call() may throw, and f has no owner that would close it.
    try {
      interrupted_call();
    } catch (...) {
      std::fclose(f);
      throw;
    }
  }
  open_error_ = bad ? EFBIG : EISDIR;
  bad = bad || std::ferror(f) != 0;  // a directory opens but cannot be read
  std::fclose(f);
  if (bad) return false;
  std::string shown = !setup_.alias_path.empty() && path == setup_.alias_path ? setup_.alias_shown : std::string(name);
  if (setup_.keeper != nullptr) {
    const std::string why = setup_.keeper->refusal(path, shown);
    if (!why.empty()) {
      flush_quietly();
      note_stop(StopKind::refused, why, cat(program_, ": ", why));
      throw RunEnd{2};
    }
  }
  // The old connection goes only now, with the new data complete in memory. release() has already
  // noted its failure, so the run is just ended here. It also resets s.in, so the new input starts
  // at position 0 with no records counted.
  if (!release(unit, true)) {
    flush_quietly();
    throw RunEnd{2};
  }
  s.use = Slot::Use::in;
  s.in.name_ = std::move(shown);
  s.in.path_ = std::move(path);
  s.in.data_ = std::move(data);
  return true;
}

void Units::interrupted_call() {
  if (interrupt_asked() != 0) interrupt(interrupt_asked());
}

std::FILE* Units::connect(int unit, std::string_view name, std::FILE* (*open)(const char*), std::string& path) {
  Slot& s = slot(unit);
  name = trimmed(name);
  if (!usable(name)) return nullptr;
  // Whatever the unit holds reaches its file before the new file is created, so
  // reopening the same name cannot mix old buffered data into the new file.
  if (s.use == Slot::Use::out && !s.out.write_out()) s.out.spill();
  if (s.use == Slot::Use::tape && s.tape.file_ != nullptr && std::fflush(s.tape.file_) != 0) s.tape.refuse("write");
  // A copy is taken here because release() clears the names in the slot, and name may be a view of
  // one of them.
  path = name;
  const std::string final = this->path(name);
  const std::string at = setup_.keeper != nullptr ? setup_.keeper->place(final) : final;
  if (at.empty()) return nullptr;  // errno says why
  std::FILE* f = nullptr;
  for (;;) {  // a FIFO waits for its reader
    errno = 0;
    f = open(at.c_str());
    if (f != nullptr || errno != EINTR) break;
    interrupted_call();
  }
  if (f == nullptr) return nullptr;
  // When the old output cannot be completed, the new file is closed again before the run ends,
  // since no unit owns it yet.
  if (!release(unit, true)) {
    std::fclose(f);
    flush_quietly();
    throw RunEnd{2};
  }
  return f;
}

// A unit of a discarding run: connected to nothing, under the file's name.
bool Units::install_discard(int unit, std::string_view name, bool tape) {
  Slot& s = slot(unit);
  name = trimmed(name);
  if (!usable(name)) return false;
  if (s.use == Slot::Use::out && !s.out.write_out()) s.out.spill();
  if (!release(unit, true)) {
    flush_quietly();
    throw RunEnd{2};
  }
  if (tape) {
    s.use = Slot::Use::tape;
    s.tape.name_ = name;
    s.tape.owner_ = this;
    s.tape.unit_ = unit;
  } else {
    // The null file makes write_out() drop the data. A tape without a file likewise accepts each
    // write and returns -1 for each read.
    install_out(unit, name, nullptr, false, false);
    s.out.discard_ = true;
  }
  return true;
}

bool Units::discarded(std::string_view name) const {
  return std::find(discarded_.begin(), discarded_.end(), name) != discarded_.end();
}

void Units::set_discard() {
  discard_ = true;
  Slot& console = slots_[6];
  // Unit 6 is changed only while it is still the console; a file opened on it earlier stays
  // connected.
  if (console.use == Slot::Use::out && console.out.console_) install_discard(6, "console", false);
}

bool Units::open_replace(int unit, std::string_view name) {
  if (discard_ || discarded(name)) return install_discard(unit, name, false);
  std::string path;
  std::FILE* f = connect(unit, name, platform::open_write, path);
  if (f == nullptr) return false;
  // Must come before any other operation on the stream. Without a second buffer, a refused write
  // shows up in write_out() itself.
  std::setvbuf(f, nullptr, _IONBF, 0);  // the unit's own buffer is the only one
  install_out(unit, path, f, true, false);
  return true;
}

bool Units::open_tape(int unit, std::string_view name) {
  if (discard_ || discarded(name)) return install_discard(unit, name, true);
  std::string path;
  std::FILE* f = connect(unit, name, platform::open_update, path);
  if (f == nullptr) return false;
  Slot& s = slots_[static_cast<std::size_t>(unit)];
  s.use = Slot::Use::tape;
  s.tape.name_ = std::move(path);
  s.tape.buf_ = std::make_unique<char[]>(BUFSIZ);
  // The buffer belongs to the tape and has to live as long as the stream is open.
  std::setvbuf(f, s.tape.buf_.get(), _IOFBF, BUFSIZ);
  s.tape.file_ = f;
  s.tape.owner_ = this;
  s.tape.unit_ = unit;
  return true;
}

void Units::create_failed(int unit, std::string_view name, int error) {
  flush_quietly();
  const std::string what = cat("cannot create ", path(name), reason(error));
  note_stop(StopKind::system, what, cat(program_, unit_text(unit), what), error);
  throw RunEnd{2};
}

void Units::create(int unit, std::string_view name) {
  // Cleared so that a name refused before any system call is reported without a leftover reason.
  errno = 0;
  if (!open_replace(unit, name)) create_failed(unit, name, errno);
}

void Units::create_tape(int unit, std::string_view name) {
  errno = 0;
  if (!open_tape(unit, name)) create_failed(unit, name, errno);
}

void Units::open_memory_out(int unit) {
  Slot& s = slot(unit);
  if (!release(unit, true)) {
    flush_quietly();
    throw RunEnd{2};
  }
  // Cleared after the release, which may still append buffered text to this string.
  s.memory.clear();
  install_out(unit, "memory", nullptr, false, false);
  s.out.memory_ = &s.memory;
}

void Units::open_sink(int unit) {
  // Called for its range check alone, because release() indexes the slots unchecked.
  slot(unit);
  if (!release(unit, true)) {
    flush_quietly();
    throw RunEnd{2};
  }
  install_out(unit, "sink", nullptr, false, false);
}

const std::string& Units::memory_out(int unit) const {
  Slot& s = slots_[static_cast<std::size_t>(std::clamp(unit, 0, max_unit))];
  // Characters still in the buffer are moved to the string first, so the caller sees everything
  // written so far, apart from blanks still held back.
  if (s.use == Slot::Use::out && s.out.memory_ != nullptr) s.out.write_out();
  return s.memory;
}

void Units::open_memory_in(int unit, std::string_view text, std::string_view name) {
  Slot& s = slot(unit);
  if (!release(unit, true)) {
    flush_quietly();
    throw RunEnd{2};
  }
  s.use = Slot::Use::in;
  s.in.name_ = name;
  s.in.data_ = text;
}

bool Units::is_open(int unit) const {
  return unit >= 0 && unit <= max_unit && slots_[static_cast<std::size_t>(unit)].use != Slot::Use::none;
}

// The view points into the slot and is good only until the unit is released or reopened.
std::string_view Units::name(int unit) const {
  if (!is_open(unit)) return {};
  const Slot& s = slots_[static_cast<std::size_t>(unit)];
  switch (s.use) {
    case Slot::Use::out: return s.out.name_;
    case Slot::Use::in: return s.in.name_;
    case Slot::Use::tape: return s.tape.name_;
    default: return {};
  }
}

TextOut& Units::out(int unit) {
  Slot& s = slot(unit);
  if (s.use != Slot::Use::out) fail(unit, "not connected for formatted output");
  return s.out;
}

TextIn& Units::in(int unit) {
  Slot& s = slot(unit);
  if (s.use != Slot::Use::in) fail(unit, "not connected for formatted input");
  return s.in;
}

Tape& Units::tape(int unit) {
  Slot& s = slot(unit);
  if (s.use != Slot::Use::tape) fail(unit, "not connected as an unformatted tape");
  return s.tape;
}

void Units::flush_quietly() {
  // The flag stays set until close_all(), so a second failure does not flush again. write_out() is
  // used and not spill(), whose report would come back here through fail_system().
  if (failing_) return;
  failing_ = true;  // a flush that fails from here on is only marked, never reported again
  for (int u = 0; u <= max_unit; ++u) {
    Slot& s = slots_[static_cast<std::size_t>(u)];
    if (s.use == Slot::Use::out) s.out.write_out();
    if (s.use == Slot::Use::tape && s.tape.file_ != nullptr) std::fflush(s.tape.file_);
  }
}

bool Units::own_input(int unit) const {
  return is_open(unit) && !setup_.alias_shown.empty() && name(unit) == setup_.alias_shown &&
         slots_[static_cast<std::size_t>(unit)].use == Slot::Use::in;
}

void Units::fail(int unit, std::string_view what) {
  flush_quietly();
  // The run's own input needs no name: the line of the run names it.
  const bool reading = is_open(unit) && slots_[static_cast<std::size_t>(unit)].use == Slot::Use::in;
  note_stop(StopKind::program, own_input(unit) ? std::string(what) : cat(where(unit), ": ", what),
            cat(program_, unit_text(unit), what), 0, reading);
  throw RunEnd{2};
}

void Units::fail_input(int unit, std::string_view what, bool at_end) {
  flush_quietly();
  const bool reading = is_open(unit) && slots_[static_cast<std::size_t>(unit)].use == Slot::Use::in;
  // A count of 0, before the first record or at the end, leaves out the line number.
  const std::int64_t line = reading && !at_end ? slots_[static_cast<std::size_t>(unit)].in.record_number() : 0;
  const std::string at = line > 0 ? cat("line ", line, ": ", what) : std::string(what);
  const std::string file = where(unit);
  note_stop(StopKind::program, own_input(unit) ? at : cat(file, ": ", at), cat(program_, ": ", file, ": ", at), 0,
            true);
  throw RunEnd{2};
}

void Units::fail(std::string_view what) {
  flush_quietly();
  note_stop(StopKind::program, std::string(what), cat(program_, ": ", what));
  throw RunEnd{2};
}

void Units::fail_open(std::string_view what, int error) {
  flush_quietly();
  // The stop counts as the program's own but is marked as being about an input, and it carries the
  // errno.
  note_stop(StopKind::program, std::string(what), cat(program_, ": ", what), error, true);
  throw RunEnd{2};
}

void Units::reject(std::string_view line) {
  flush_quietly();
  std::string_view text = line;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // The kept message loses its leading blanks, while the line is printed unchanged and without the
  // program's name.
  note_stop(StopKind::rejected, std::string(text), line);
  throw RunEnd{2};
}

// For action "write" on a created file out.txt with ENOSPC, the message reads "cannot write
// out.txt: " and the system's reason, and the line says "write failed: " and the same reason.
// error is a parameter because the flush may change errno.
void Units::fail_system(int unit, std::string_view action, int error) {
  flush_quietly();
  const std::string_view verb = action == "end of file mark" ? std::string_view("mark the end of") : action;
  note_stop(StopKind::system, cat("cannot ", verb, " ", where(unit), reason(error)),
            cat(program_, unit_text(unit), action, " failed", reason(error)), error);
  throw RunEnd{2};
}

void Units::ran_out_of_memory() noexcept {
  try {
    flush_quietly();
    note_stop(StopKind::memory, "out of memory", cat(program_, ": out of memory"));
  } catch (...) {  // not even the line fits: it is written as it is
    if (stop_.kind == StopKind::none) stop_.kind = StopKind::memory;
    // fprintf works from text that already exists, so no new string has to be built.
    if (!setup_.quiet_stops) std::fprintf(stderr, "%s: out of memory\n", program_.c_str());
  }
}

// Returns to its caller, unlike the fail methods: the run has already ended by the exception it
// records.
void Units::ended_by_exception(std::string_view what) {
  flush_quietly();
  note_stop(StopKind::exception, std::string(what), cat(program_, ": ", what));
}

void Units::stop(std::string_view reason) {
  // A reason longer than 256 bytes is cut to fit the fixed array. The stop's kind is left alone,
  // so a normal end stays none.
  stop_.reason_length = std::min(reason.size(), sizeof stop_.reason_);
  if (stop_.reason_length > 0) std::memcpy(stop_.reason_, reason.data(), stop_.reason_length);
  throw RunEnd{0};
}

void Units::interrupt(int signal) {
  stop_.signal = signal;
  // An earlier stop keeps its kind, but the signal is recorded in any case. Signal 2 gives status
  // 130. Nothing is flushed here; that is left to the release of the units.
  if (stop_.kind == StopKind::none) stop_.kind = StopKind::interrupted;
  throw RunEnd{128 + signal};
}

int Units::close_all(int status) {
  bool ok = true;
  // While this is set, note_stop() ignores failures that follow an earlier stop. With no earlier
  // stop, the first failure to close becomes the stop.
  closing_ = true;
  for (int u = 0; u <= max_unit; ++u)
    if (!release(u, true)) ok = false;
  closing_ = false;
  failing_ = false;
  closed_ = true;
  // The keeper hears of the end only after the files are closed, so their contents are complete or
  // their failure is known.
  if (setup_.keeper != nullptr) setup_.keeper->closed(stop_.kind);
  // A failed release overrides the status given: 0 and 130 alike become 2.
  return ok ? status : 2;
}

}  // namespace format
