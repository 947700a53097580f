// The layout of --help of both programs: no line longer than help_width, an
// option's value named beside it and nothing else (what an option needs is
// said in its description), the descriptions wrapped.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace cli {

inline constexpr std::size_t help_width = 100;

std::shared_ptr<CLI::Formatter> help_layout();

// text in lines that end by column width, broken at blanks, for a place
// that begins at column indent: every line but the first indented by indent
// blanks.
std::string wrapped(std::string_view text, std::size_t width, std::size_t indent);

// What the exit statuses of a run named on the command line mean, for a
// program whose runs end incomplete or suspect (status 1) and fail (status 2)
// as these two lists say.
std::string exit_statuses(std::string_view suspect, std::string_view failed);

}  // namespace cli
