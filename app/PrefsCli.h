#pragma once
// `skyferry prefs ...`: reads and edits the preference file from a shell, so a
// tester can seed progress or check what the game saved.
#include <iosfwd>
#include <string>
#include <vector>

namespace sky {

// args are the words after `skyferry prefs`:
//   list | get KEY | set [--string] KEY VALUE | delete KEY, each with an optional --prefs PATH.
// Returns the exit status: 0 done, 1 missing key or unusable file, 2 bad usage.
int runPrefsCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sky
