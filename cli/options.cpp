#include "cli/options.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>
#include <thread>

#ifndef PROJECT_VERSION
#error "PROJECT_VERSION must give the version of the project"
#endif

namespace cli {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view statuses =
    "Exit status: 0 when the run ends, normally or with a message of its own (a halt, a\n"
    "file the program cannot open at the console); 2 after one line on standard error (a bad\n"
    "command line, an input that cannot be read or is refused, a file that cannot be\n"
    "written); a batch gives 0 when every run gave 0, else 2.";

bool make_directory(std::string_view program, const fs::path& dir) {
  std::error_code error;
  fs::create_directories(dir, error);
  if (!error && fs::is_directory(dir, error)) return true;
  std::string why = error ? error.message() : std::string("it is not a directory");
  refuse(program, "cannot create the output directory " + dir.string() + ": " + why);
  return false;
}

}  // namespace

std::string version_line(std::string_view program) { return std::string(program) + " " + PROJECT_VERSION; }

void add_common_options(CLI::App& app, Common& common, std::string_view inputname, std::string_view files) {
  app.add_option(std::string(inputname), common.inputs,
                 "Input files (none: the name is asked for at the console)")
      ->type_name("");
  app.add_option("-o,--output-dir", common.outdir,
                 "Where the run files go (created if missing)")
      ->type_name("DIR");
  app.add_option("-j,--jobs", common.jobs, "Runs at once in a batch (default: one a core)")
      ->type_name("N")
      ->check(CLI::Range(1, 4096).description(""));
  app.add_flag("-q,--quiet", common.quiet, "No status line on standard error");
  app.add_flag("--csv", common.csv, "Also write the results as CSV files (see below)");
  app.add_flag("--vtk", common.vtk, "Also write the results as VTK files for ParaView (see below)");
  app.set_version_flag("--version", version_line(app.get_name()), "Print the program name and version and exit");
  app.footer(std::string(files) + "\n\n" +
             "With two or more inputs each run writes into DIR/<input file name without its extension>/\n"
             "(DIR: the working directory without -o) and a summary line per input ends the batch.\n\n" +
             std::string(statuses));
}

int refuse(std::string_view program, std::string_view what) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(),
               static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
  return 2;
}

int parse(CLI::App& app, int argc, char** argv, std::string_view program) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return refuse(program, std::string(e.what()) + " (see " + std::string(program) + " --help)");
  }
  return -1;
}

bool make_plan(std::string_view program, const Common& common, Plan& plan) {
  plan.program = program;
  plan.batch = common.inputs.size() > 1;
  plan.jobs.clear();
  std::map<fs::path, std::string> taken;  // run directory -> the input that has it
  for (const std::string& input : common.inputs) {
    std::error_code error;
    const fs::file_status st = fs::status(input, error);
    if (fs::is_directory(st)) {
      refuse(program, "the input " + input + " is a directory");
      return false;
    }
    if (!fs::exists(st)) {
      refuse(program, "cannot open the input " + input + ": no such file");
      return false;
    }
    Job job{input, common.outdir};
    if (plan.batch) {
      const fs::path dir = fs::path(common.outdir) / fs::path(input).stem();
      auto [at, fresh] = taken.emplace(dir.lexically_normal(), input);
      if (!fresh) {
        refuse(program, "the inputs " + at->second + " and " + input + " would share the directory " + dir.string());
        return false;
      }
      job.dir = dir.string();
    }
    plan.jobs.push_back(std::move(job));
  }
  for (const Job& job : plan.jobs)
    if (!job.dir.empty() && !make_directory(program, job.dir)) return false;
  if (!common.outdir.empty() && plan.jobs.empty() && !make_directory(program, common.outdir)) return false;
  const unsigned cores = std::thread::hardware_concurrency();
  plan.threads = common.jobs > 0 ? common.jobs : static_cast<int>(cores > 0 ? cores : 1);
  return true;
}

}  // namespace cli
