// The status line on a terminal (a pseudo-terminal here): how far a run is,
// redrawn in place while it computes, cleared before the run's console text
// and at its end; none with --quiet or TERM=dumb.
#include <gtest/gtest.h>

#if defined(__linux__)

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "bench/cases.h"
#include "tests/support/process.h"

namespace {

namespace ts = testsupport;
namespace fs = std::filesystem;

const fs::path source = fs::path(TEST_DATA_DIR) / ".." / "..";

struct Terminal {
  int status = -1;
  std::string text;  // all the program wrote on its terminal
};

// Runs the program in dir with standard output and error on a pseudo-terminal.
Terminal on_terminal(const fs::path& exe, const fs::path& dir, const std::vector<std::string>& args,
                     const char* term = "xterm") {
  Terminal t;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) {
    ADD_FAILURE() << "forkpty: " << std::strerror(errno);
    return t;
  }
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TERM", term, 1);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    std::vector<std::string> all{exe.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  char buf[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 60000) <= 0) {
      ADD_FAILURE() << "no output for 60 s";
      kill(pid, SIGKILL);
      break;
    }
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;  // EIO once the program has closed its side
    t.text.append(buf, static_cast<std::size_t>(n));
  }
  close(master);
  int w = 0;
  waitpid(pid, &w, 0);
  t.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  return t;
}

// The status lines drawn: what stands between carriage returns that matches.
std::vector<std::smatch> lines_of(const std::string& text, const std::regex& line) {
  std::vector<std::smatch> found;
  for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) found.push_back(*it);
  return found;
}

// The panel example in steps of 0.5 ms to endtau (200 s: a second or two of
// computing without the debug log).
std::string long_panel(const std::string& endtau = "200.0") {
  std::string text = ts::read_file(source / "examples/tarvex-sizing/panel.in");
  const std::string march = " tauo = 0.0, deltau = 0.5, dtmax = 0.5, endtau = 400.0";
  text.replace(text.find(march), march.size(), " tauo = 0.0, deltau = 0.0005, dtmax = 0.0005, endtau = " + endtau);
  return text;
}

TEST(StatusLine, ShowsTheCaseAndTimeOfARunAndIsClearedBeforeItsConsoleText) {
  ts::TempDir work;
  ts::write_file(work / "long.in", long_panel());
  const Terminal t = on_terminal(TARVEX_EXE, work.path(), {"--no-debug-log", "long.in"});
  EXPECT_EQ(t.status, 0);
  const std::regex line(R"(\rtarvex: case (\d+), tau ([0-9.e+-]+) of ([0-9.e+-]+) *)");
  const auto shown = lines_of(t.text, line);
  ASSERT_GE(shown.size(), 2u) << t.text;
  double last = 0;
  for (const auto& m : shown) {
    EXPECT_EQ(m[1].str(), "1");
    EXPECT_EQ(m[3].str(), "200");
    const double tau = std::strtod(m[2].str().c_str(), nullptr);
    EXPECT_GT(tau, 0.0);
    EXPECT_LE(tau, 200.001) << "at most one step past the end";  // a line drawn after the last step
    EXPECT_GE(tau, last);
    last = tau;
  }
  EXPECT_GT(last, std::strtod(shown.front()[2].str().c_str(), nullptr)) << "the time went on";
  // After the last line: blanks over it, the cursor back at its start, then the
  // console text of the run, held until then.
  const std::size_t end = static_cast<std::size_t>(shown.back().position(0) + shown.back().length(0));
  const std::string rest = t.text.substr(end);
  std::string cleared(static_cast<std::size_t>(shown.back().length(0)) + 1, ' ');
  cleared.front() = '\r';
  cleared.back() = '\r';
  EXPECT_EQ(rest.rfind(cleared, 0), 0u) << rest;
  EXPECT_NE(rest.find(" Reading from long.in"), std::string::npos) << rest;
  EXPECT_EQ(t.text.find(" Reading from"), t.text.rfind(" Reading from")) << "the console text once";
  EXPECT_GT(t.text.find(" Reading from"), end);
}

TEST(StatusLine, ShowsTheCaseAndStationOfAVelmorRun) {
  ts::TempDir work;
  ts::write_file(work / "duct.dat", benchcases::velmordeck(40));  // 4000 stations
  const Terminal t = on_terminal(VELMOR_EXE, work.path(), {"duct.dat"});
  EXPECT_EQ(t.status, 0);
  const auto shown = lines_of(t.text, std::regex(R"(\rvelmor: case (\d+), station (\d+) *)"));
  ASSERT_GE(shown.size(), 1u) << t.text;
  bool apart = false;  // a line whose station is not its case's number
  for (const auto& m : shown) {
    const int ncase = std::stoi(m[1].str()), nstation = std::stoi(m[2].str());
    EXPECT_GE(ncase, 1);
    EXPECT_LE(ncase, 40);
    EXPECT_GE(nstation, 1);
    EXPECT_LE(nstation, 100);  // of its case
    apart = apart || ncase != nstation;
  }
  EXPECT_TRUE(apart || shown.size() < 3) << t.text;
}

TEST(StatusLine, CountsTheRunsOfABatch) {
  ts::TempDir work;
  std::vector<std::string> args{"--no-debug-log", "-j", "2", "-o", "runs"};
  for (const char* name : {"a.in", "b.in", "c.in"}) {
    ts::write_file(work / name, long_panel("100.0"));
    args.push_back(name);
  }
  const Terminal t = on_terminal(TARVEX_EXE, work.path(), args);
  EXPECT_EQ(t.status, 0);
  const auto shown = lines_of(t.text, std::regex(R"(\rtarvex: (\d) of 3 runs done, (\d) running *)"));
  ASSERT_GE(shown.size(), 1u) << t.text;
  int done = 0;
  for (const auto& m : shown) {
    EXPECT_GE(std::stoi(m[1].str()), done);
    done = std::stoi(m[1].str());
    EXPECT_LE(done, 3);  // 3 in a line drawn after the last run ended
    EXPECT_LE(std::stoi(m[2].str()), 2);
    EXPECT_LE(done + std::stoi(m[2].str()), 3);
  }
  EXPECT_LT(std::stoi(shown.front()[1].str()), 3) << "a line while the runs compute";
  EXPECT_NE(t.text.find("tarvex: c.in: ended (status 0), files in runs/c"), std::string::npos) << t.text;
}

TEST(StatusLine, NoneWhenQuietOrOnADumbTerminal) {
  ts::TempDir work;
  ts::write_file(work / "long.in", long_panel("60.0"));
  for (const auto& [args, term] :
       {std::pair<std::vector<std::string>, const char*>{{"-q", "--no-debug-log", "long.in"}, "xterm"},
        {{"--no-debug-log", "long.in"}, "dumb"}}) {
    SCOPED_TRACE(term);
    const Terminal t = on_terminal(TARVEX_EXE, work.path(), args, term);
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.text.find("tau "), std::string::npos) << t.text;
    EXPECT_NE(t.text.find(" Reading from long.in"), std::string::npos) << t.text;
  }
}

}  // namespace

#endif
