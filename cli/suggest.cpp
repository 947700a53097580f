/*
 * Suggests an option in two passes. The first takes the single name with the fewest slips from the
 * lowered argument, within a limit that grows with its letters. Only when no name is within that
 * limit does the second look for one name that starts with the argument.
 */
#include "cli/suggest.h"

#include <algorithm>
#include <cctype>

namespace cli {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view without_dashes(std::string_view s) {
  while (!s.empty() && s.front() == '-') s.remove_prefix(1);
  return s;
}

// The least number of letters left out, added, changed or swapped with their
// neighbour that turn a into b (the optimal string alignment distance).
std::size_t slips(std::string_view a, std::string_view b) {
  // Three rows of the distance table are enough: last is row i - 1, and before is row i - 2, which
  // a swap of neighbours reaches back to.
  std::vector<std::size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) row[j] = std::min(row[j], before[j - 2] + 1);
    }
    before.swap(last);
    last.swap(row);
  }
  return last[b.size()];
}

}  // namespace

std::string nearest(std::string_view given, const std::vector<std::string>& names) {
  const std::string name = lower(given.substr(0, given.find('=')));
  const std::size_t letters = without_dashes(name).size();
  // One slip up to 5 letters, two for 6 to 8, three from 9: "--cvs" has 3 letters and reaches
  // "--csv", one swap away.
  const std::size_t most = std::clamp<std::size_t>(letters / 3, 1, 3);
  std::size_t best = most + 1;
  const std::string* found = nullptr;
  bool tie = false;
  for (const std::string& n : names) {
    const std::size_t d = slips(name, lower(n));
    if (d < best) {
      best = d;
      found = &n;
      tie = false;
    } else if (d == best) {
      tie = true;
    }
  }
  if (found != nullptr && !tie) return *found;
  // A name found here means a tie; past this line found is null, as the loop below needs.
  if (found != nullptr || letters < 2) return {};
  // The start of a longer name ("--out" for --output-dir).
  for (const std::string& n : names) {
    if (!lower(n).starts_with(name)) continue;
    if (found != nullptr) return {};
    found = &n;
  }
  return found != nullptr ? *found : std::string();
}

}  // namespace cli
