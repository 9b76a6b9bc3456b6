#pragma once
// Everything the game reads from outside, each as one function of raw bytes:
// the libFuzzer programs (scripts/fuzz) call them with mutated inputs, and the
// corpus replay test calls them with every input that ever broke one. Each
// returns an empty string when the game handled the input as it should
// (accepted it, or refused it with one error line naming the file), else
// what went wrong. A crash, of course, is found by the crash itself.
#include <string>
#include <string_view>
#include <vector>

namespace sky::fuzz {

// A scene file: loaded as the game loads a scene, then three frames run.
std::string sceneFile(std::string_view bytes);
// A --script file, played against the test stand scene.
std::string script(std::string_view bytes);
// The desktop settings file (bindings, window).
std::string desktopSettings(std::string_view bytes);
// The command line: arguments separated by NUL bytes.
std::string commandLine(std::string_view bytes);
// One row of the preference file, written behind the store's back, then read.
std::string prefValue(std::string_view bytes);

struct Target {
    const char* name;
    std::string (*run)(std::string_view bytes);
};
const std::vector<Target>& targets();

}  // namespace sky::fuzz
