/*
 * Shapes the --help text that CLI11 prints and composes the paragraph on exit statuses. Layout
 * replaces parts of the library's formatter, and wrapped breaks running text at blanks for both
 * the option descriptions and the list of statuses.
 */
#include "cli/help.h"

namespace cli {

namespace {

class Layout final : public CLI::Formatter {
 public:
  // The value of the option (DIR, N), or " ..." after a list of inputs.
  std::string make_option_opts(const CLI::Option* opt) const override {
    // A type size of 0 marks a flag, which has no value to name.
    if (opt->get_type_size() == 0) return {};
    std::string s;
    if (!opt->get_type_name().empty()) s += " " + opt->get_type_name();
    if (opt->get_expected_max() == CLI::detail::expected_max_vector_size) s += " ...";
    return s;
  }
  std::string make_option_desc(const CLI::Option* opt) const override {
    // The text gets what the column of names leaves of the line, 70 with a column of 30. The
    // column must stay narrower than help_width, since the difference is unsigned.
    return wrapped(opt->get_description(), help_width - get_column_width(), 0);
  }
  // One blank line between the positionals and the options and between two
  // groups of options (the groups follow one another with a blank line).
  std::string make_positionals(const CLI::App* app) const override {
    const std::string s = CLI::Formatter::make_positionals(app);
    return s.empty() ? s : s + "\n";
  }
  std::string make_group(std::string group, bool positional, std::vector<const CLI::Option*> opts) const override {
    const std::string s = CLI::Formatter::make_group(std::move(group), positional, std::move(opts));
    // The library begins a group of options with a line feed, dropped here; substr(1) needs a text
    // that is not empty.
    return positional ? s : s.substr(1);
  }
};

}  // namespace

std::shared_ptr<CLI::Formatter> help_layout() { return std::make_shared<Layout>(); }

// Fills each line greedily: "aa bb cc" at width 5 gives "aa bb" and "cc". A word longer than the
// width is not split but stands on a line of its own.
std::string wrapped(std::string_view text, std::size_t width, std::size_t indent) {
  std::string out;
  std::size_t column = indent;
  bool start = true;  // of a line
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    // The 1 is the blank before the word. At the start of a line no break is made, or an overlong
    // word would leave an empty line before it.
    if (!start && column + 1 + word.size() > width) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      start = true;
    }
    if (!start) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    start = false;
  }
  return out;
}

std::string exit_statuses(std::string_view suspect, std::string_view failed) {
  constexpr std::size_t width = 90;  // as the paragraphs before it
  constexpr std::size_t margin = 7;  // where the text of a status begins
  const auto status = [](std::string_view code, const std::string& text) {
    std::string line = "  " + std::string(code);
    // Pads the code to the margin, where wrapped assumes its first line begins; a code of more
    // than five characters would be cut.
    line.resize(margin, ' ');
    return line + wrapped(text, width, margin) + "\n";
  };
  return "Exit status of a run named on the command line (each status but 0 comes with one line\n"
         "on standard error):\n" +
         status("0", "the run ended as its input asked") +
         status("1", "it ended, but its results are incomplete or suspect (" + std::string(suspect) + ")") +
         status("2", "it stopped, failed or was refused (a bad command line, " + std::string(failed) +
                         ", a file that cannot be written, out of memory)") +
         status("130",
                "interrupted (128 + the signal: 143 after SIGTERM, 129 after SIGHUP); the files so far are "
                "kept as <name>.partial") +
         "A batch gives the highest status of its runs. A run's files appear under their names\n"
         "when it ends. The run asked for at the console keeps the statuses it always had.";
}

}  // namespace cli
