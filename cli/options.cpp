/*
 * Turns the command line into a Plan that the run layer can carry out, or into one line on
 * standard error and an exit status. add_common_options ties the options to Common, parse then
 * lets CLI11 fill it, and make_plan checks the inputs and gives each run its directory. The steps
 * must come in that order, since make_plan reads what parse has stored. Most refusals go through
 * refuse, whose 2 becomes the exit status.
 */
#include "cli/options.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#include "cli/escape.h"
#include "cli/help.h"
#include "cli/suggest.h"
#include "format/text.h"
#include "frontend/runfiles.h"
#include "platform/fs.h"
#include "tvm/version.h"

namespace cli {

namespace fs = std::filesystem;

namespace {

bool make_directory(std::string_view program, const fs::path& dir) {
  std::string why;
  if (frontend::make_directory(dir.string(), why)) return true;
  refuse(program, "cannot create the output directory " + dir.string() + ": " + why);
  return false;
}

}  // namespace

int guarded_main(std::string_view program, int (*body)(int, char**), int argc, char** argv) {
  try {
    return body(argc, argv);
  } catch (const std::bad_alloc&) {
    // Printed straight from the program name, without building a string, because memory has just
    // run out. Exceptions of other types pass through.
    std::fprintf(stderr, "%.*s: out of memory\n", static_cast<int>(program.size()), program.data());
    return 2;
  }
}

std::string version_line(std::string_view program) { return std::string(program) + " " + TVM_VERSION; }

CLI::Option* add_flag(CLI::App& app, const std::string& name, bool& flag, const std::string& description) {
  // A flag given a value: one of the words for on and off, or a line that says so.
  const CLI::Validator on_or_off(
      [](std::string& value) {
        // CLI11 hands a bare flag to the check as "true", so that word has to be accepted. An
        // empty result means the value is good; other text is the error message.
        for (const char* word : {"true", "false", "1", "0"})
          if (value == word) return std::string();
        return format::cat(value, " is no value for this flag, which takes none (or 1 or 0)");
      },
      "");
  return app.add_flag(name, flag, description)->check(on_or_off);
}

// The options keep references to common and on, so both must outlive the parsing. The app must
// already have its name, which the version line takes during this call.
void add_common_options(CLI::App& app, Common& common, std::string_view inputname, std::string_view files,
                        std::string_view statuses, std::span<const results::Option> outputs, results::Switches& on) {
  app.formatter(help_layout());
  app.add_option(std::string(inputname), common.inputs, "Input files (none: the name is asked for at the console)")
      ->type_name("");
  app.add_option("-o,--output-dir", common.outdir, "Where the run files go (created if missing)")->type_name("DIR");
  // The number is kept as text and checked later by runs_at_once. jobs_given tells an empty value,
  // which is refused there, from an option left out.
  app.add_option("-j,--jobs", common.jobs, "Runs at once in a batch (default: one a core)")
      ->type_name("N")
      ->each([&common](const std::string&) { common.jobs_given = true; });
  add_flag(app, "-q,--quiet", common.quiet, "No status line on standard error");
  // Output k sets switch k, so on.on needs a place for each entry of outputs.
  for (std::size_t k = 0; k < outputs.size(); ++k)
    add_flag(app, std::string(outputs[k].flag), on.on[k], std::string(outputs[k].help));
  app.set_version_flag("--version", version_line(app.get_name()), "Print the program name and version and exit");
  app.footer(std::string(files) + "\n\n" +
             "With two or more inputs each run writes into DIR/<input file name without its extension>/\n"
             "(DIR: the working directory without -o) and a summary line per input ends the batch.\n\n" +
             std::string(statuses));
}

namespace {

// The names of the options of app: "--csv", "-o", ...
std::vector<std::string> option_names(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* o : app.get_options()) {
    // CLI11 stores the names without their dashes; they are put back so that the names compare
    // with arguments as typed.
    for (const std::string& n : o->get_lnames()) names.push_back("--" + n);
    for (const std::string& n : o->get_snames()) names.push_back("-" + n);
  }
  return names;
}

// The arguments as the command line gave them: CLI11 takes "-quiet" for the
// flag -q and leaves "-uiet".
std::vector<std::string> as_given(std::vector<std::string> left, int argc, char** argv) {
  for (std::string& a : left) {
    // Only a single-dash cluster can have lost letters; long options and plain words stay as they
    // are.
    if (a.size() < 2 || a[0] != '-' || a[1] == '-') continue;
    bool verbatim = false;
    const char* whole = nullptr;
    for (int k = 1; k < argc; ++k) {
      const std::string_view arg = argv[k];
      verbatim = verbatim || arg == a;
      // For "-uiet" the argument "-quiet" is longer and ends in "uiet", so it is taken as the
      // source. If "-uiet" itself was typed, verbatim keeps it; if several arguments fit, the last
      // one wins.
      if (arg.size() > a.size() && arg[0] == '-' && arg[1] != '-' && arg.ends_with(std::string_view(a).substr(1)))
        whole = argv[k];
    }
    if (!verbatim && whole != nullptr) a = whole;
  }
  return left;
}

// "unknown option --cvs: did you mean --csv?", "unknown options --cvs (did
// you mean --csv?) and --frob".
std::string unknown_options(const CLI::App& app, const std::vector<std::string>& given) {
  const std::vector<std::string> names = option_names(app);
  std::string text = given.size() == 1 ? "unknown option " : "unknown options ";
  for (std::size_t k = 0; k < given.size(); ++k) {
    // Three options read "a, b and c".
    if (k > 0) text += k + 1 == given.size() ? " and " : ", ";
    text += given[k];
    const std::string near = nearest(given[k], names);
    // With no name close enough the option is listed without a suggestion.
    if (near.empty()) continue;
    text += given.size() == 1 ? format::cat(": did you mean ", near, "?") : format::cat(" (did you mean ", near, "?)");
  }
  return text;
}

}  // namespace

// Returns 2 so that a caller can pass the refusal on as its exit status. The text is escaped
// because it may hold file names or arguments with control characters.
int refuse(std::string_view program, std::string_view what) {
  const std::string text = escaped(what);
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(), text.c_str());
  std::fflush(stderr);
  return 2;
}

namespace {

// The help or the version on standard output: 2, after a line on standard
// error, when it cannot be written there (a full device, a closed pipe).
int told(CLI::App& app, const CLI::ParseError& e, std::string_view program) {
  std::ostringstream out, err;
  // CLI11 writes into strings here, so that the write to standard output below can be checked.
  const int status = app.exit(e, out, err);
  const std::string text = out.str();
  errno = 0;
  const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // The flush is checked too, since fwrite may only have filled the buffer and a full device shows
  // up here.
  if (std::fflush(stdout) == 0 && ok) return status;
  // Saved before the message is built, which may change errno.
  const int why = errno;
  refuse(program, std::string("cannot write the ") +
                      (dynamic_cast<const CLI::CallForVersion*>(&e) ? "version" : "help") +
                      " to standard output: " + std::strerror(why != 0 ? why : EIO));
  return 2;
}

}  // namespace

// Returns -1 when the program should go on, otherwise the exit status. The handler for ParseError
// must stay last: the other exceptions derive from it and would be caught there.
int parse(CLI::App& app, int argc, char** argv, std::string_view program) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return told(app, e, program);
  } catch (const CLI::CallForAllHelp& e) {
    return told(app, e, program);
  } catch (const CLI::CallForVersion& e) {
    return told(app, e, program);
  } catch (const CLI::ExtrasError&) {
    return refuse(program, unknown_options(app, as_given(app.remaining(), argc, argv)) + " (see " +
                               std::string(program) + " --help)");
  } catch (const CLI::ParseError& e) {
    return refuse(program, std::string(e.what()) + " (see " + std::string(program) + " --help)");
  }
  return -1;
}

// The runs at once that -j asks for; 0 after one line on standard error.
int runs_at_once(std::string_view program, const std::string& text) {
  constexpr int most = 4096;
  int n = 0;
  // from_chars skips no blanks and reports overflow, and the end must be reached: "8x", " 8" and
  // "4097" are all refused. As 1 is the least number accepted, 0 is free to mean a refusal.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size() || n < 1 || n > most) {
    refuse(program, "-j: " + text + " is not a number of runs (1 to " + std::to_string(most) + ")");
    return 0;
  }
  return n;
}

// Run directories are told apart without regard to letter case, as on the file
// systems of Windows and macOS.
std::string folded(const fs::path& dir) { return platform::folded_case(dir.lexically_normal().generic_string()); }

// False means that a line has been printed and the plan, perhaps half filled, must not be used.
// The plan keeps a pointer to the program, which must outlive it.
bool make_plan(const frontend::Program& of, const Common& common, Plan& plan) {
  const std::string_view program = of.name;
  plan.program = &of;
  plan.batch = common.inputs.size() > 1;
  plan.jobs.clear();
  int threads = 0;
  // Without -j threads stays 0, and the number of cores decides at the end.
  if (common.jobs_given && (threads = runs_at_once(program, common.jobs)) == 0) return false;
  std::map<std::string, std::string> taken;                       // run directory -> the input that has it
  std::vector<std::pair<platform::FileId, const Job*>> existing;  // run directories there already
  for (const std::string& input : common.inputs) {
    std::error_code error;
    const fs::file_status st = fs::status(input, error);
    if (fs::is_directory(st)) {
      refuse(program, "the input " + input + " is a directory");
      return false;
    }
    if (!fs::exists(st)) {
      // A path that cannot be examined, for want of permission say, also ends up here, so the
      // system's own reason is given unless the file is simply absent.
      const std::string why = error && error != std::errc::no_such_file_or_directory ? error.message() : "no such file";
      refuse(program, format::cat("cannot open the input ", input, ": ", why));
      return false;
    }
    Job job{input, common.outdir};
    if (plan.batch) {
      const fs::path stem = fs::path(input).stem();
      // Such a stem would put the run's files in the output directory itself or in its parent: a
      // file named "...txt" has the stem "..".
      if (stem.empty() || stem == "." || stem == "..") {
        refuse(program, "the input " + input + " has no name of its own for its run directory");
        return false;
      }
      const fs::path dir = fs::path(common.outdir) / stem;
      // With -o out, a/deck.dat and b/deck.dat both lead to out/deck. emplace leaves the first
      // entry in place, so at->second names the input that came first.
      auto [at, fresh] = taken.emplace(folded(dir), input);
      if (!fresh) {
        refuse(program, "the inputs " + at->second + " and " + input + " would share the directory " + dir.string());
        return false;
      }
      job.dir = dir.string();
    }
    plan.jobs.push_back(std::move(job));
  }
  // Two names of one directory (a link): the runs would share it as well.
  for (const Job& job : plan.jobs) {
    platform::FileId id;
    // A directory without an identity, such as one not there yet, is passed over; its name has
    // been compared above.
    if (!plan.batch || !platform::file_id(job.dir.c_str(), id)) continue;
    for (const auto& [other, first] : existing)
      if (other == id) {
        refuse(program, "the inputs " + first->input + " and " + job.input + " would share the directory " +
                            first->dir + " (" + job.dir + " is the same directory)");
        return false;
      }
    // The pointer stays good because plan.jobs no longer grows at this point.
    existing.emplace_back(id, &job);
  }
  // Made only after all the checks on the inputs, so a command line refused by them leaves no new
  // directory behind. The directories of the single runs of a batch are not made here.
  if (!common.outdir.empty() && !make_directory(program, common.outdir)) return false;
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the number is unknown; one thread is used then.
  plan.threads = threads > 0 ? threads : static_cast<int>(cores > 0 ? cores : 1);
  return true;
}

}  // namespace cli
