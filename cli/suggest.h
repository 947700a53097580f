// The option a misspelt one most likely meant (CLI11 suggests none).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The one of names nearest to given (an argument that is no option,
// "--cvs" or "--cvs=1"), as a user misspells a name: a letter left out,
// added or changed, two letters swapped (at most one such slip in three
// letters, and three in all), letter case aside; failing that, the one name
// that given begins. Empty when none is near enough or two are as near.
std::string nearest(std::string_view given, const std::vector<std::string>& names);

}  // namespace cli
