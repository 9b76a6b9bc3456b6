// skyferry: the game's executable. With --headless it runs scenes without a
// window at a fixed frame time, for tests, scenarios and benchmarks.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "CommandLine.h"
#include "GameLaunch.h"
#include "PrefsCli.h"
#include "WindowRun.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"

namespace sky {
namespace {

// The windowless counterpart of play: the same preparation and shutdown order, but a frame count
// fixed in advance and no clock to wait for.
int runHeadless(const CommandLine& cl) {
    LaunchPlan plan;
    std::string error;
    if (!prepareLaunch(cl, plan, error)) {
        std::cerr << "skyferry: " << error << "\n";
        return 2;
    }
    const std::string& content = plan.contentDir;
    const std::string& first = plan.firstScene;
    PlayerPrefs::open(cl.prefsPath);
    registerPrefsScriptAction();

    int status = 0;
    {
        // The inner block destroys the engine before the preferences are closed.
        Engine engine(EngineOptions{content, cl.seed});
        if (!addRunSystems(engine, cl, error)) {
            std::cerr << "skyferry: " << error << "\n";
            return 2;
        }
        if (engine.loadFirstScene(first)) {
            const double seconds = cl.seconds.value_or(10.0);
            // Rounds up so that the whole time is covered: 1 s at 0.3 s a frame gives 4 frames.
            // Taking off 1e-9 first keeps a quotient that rounding pushed just above a whole
            // number from adding a frame. Without --seconds the run lasts 10 s.
            const long frames = static_cast<long>(std::ceil(seconds / cl.frameDt - 1e-9));
            for (long i = 0; i < frames; ++i)
                if (!engine.runFrame(cl.frameDt)) break;
        }
        if (!writeRunDump(cl, error)) {
            std::cerr << "skyferry: " << error << "\n";
            if (engine.exitStatus() == 0) status = 1;
        }
        // The engine's own failure status takes precedence over the 1 for a failed dump.
        if (engine.exitStatus() != 0) status = engine.exitStatus();
    }
    PlayerPrefs::close();
    Log::setFile("");
    return status;
}

}  // namespace
}  // namespace sky

int main(int argc, char** argv) {
    using namespace sky;
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cl;
    std::string error;
    // Runs before the help check, so a bad option is reported even when --help is also given.
    if (!cl.parse(args, error)) {
        std::cerr << "skyferry: " << error << "\n";
        return 2;
    }
    if (cl.help) {
        std::cout << CommandLine::usage();
        return 0;
    }
    // Comes before the choice of window or headless: editing preferences needs neither content nor
    // an engine.
    if (cl.prefsCommand) return runPrefsCli(cl.prefsArgs, std::cout, std::cerr);
    if (!cl.headless) return runWindow(cl);
    return runHeadless(cl);
}
