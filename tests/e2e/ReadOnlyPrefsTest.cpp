// A preference file the player cannot write: the game says so once, on the
// screen and in the terminal, plays on with the progress in memory, and
// leaves the file as it was. Root writes read-only files, so as root the
// game runs as the unprivileged user "nobody".
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "RunGame.h"

namespace sky::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The result points into the dump, so it is valid only while that dump lives. The first object
// with the path wins, and null means no loaded scene has one. The dump must have parsed before it
// is searched.
const json* object(const json& dump, const std::string& path) {
    for (const json& scene : dump["scenes"])
        for (const json& o : scene["objects"])
            if (o.value("path", "") == path) return &o;
    return nullptr;
}

std::string textOf(const json& dump, const std::string& path) {
    if (const json* o = object(dump, path))
        for (const json& c : (*o)["components"])
            if (c.value("type", "") == "Text") return c["fields"].value("text", "");
    return "<none>";
}

struct Played {
    RunResult result;
    json dump;
};

// Builds its own command line because runGame puts the game first, and as root setpriv has to come
// before it. The folder must already hold prefs.db and win.json; each call leaves its dump in the
// same dump.json.
Played playReadOnly(const fs::path& dir, double seconds) {
    const std::string prefs = (dir / "prefs.db").string();
    std::vector<std::string> args;
    // setpriv changes user and group and then becomes the game. It refuses a new group id unless
    // told what to do with the supplementary groups, hence --clear-groups.
    if (geteuid() == 0)
        args = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", SKY_GAME_EXE};
    else
        args = {SKY_GAME_EXE};
    for (const std::string& a :
         {std::string("--headless"), std::string("--scene"), std::string("GameplayEurope"),
          std::string("--seconds"), std::to_string(seconds), std::string("--prefs"), prefs,
          std::string("--script"), (dir / "win.json").string(), std::string("--dump"),
          (dir / "dump.json").string()})
        args.push_back(a);
    std::string cmd;
    for (const auto& a : args) cmd += shellQuote(a) + " ";
    // Standard error joins the pipe before grep, so warnings printed there also reach the
    // collected output.
    cmd += "2>&1 | grep -v '^Rudder Value'";
    Played run;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    std::size_t n;
    while (p && (n = std::fread(buf, 1, sizeof buf, p)) > 0) run.result.output.append(buf, n);
    run.result.status = p ? pclose(p) : -1;
    // With exceptions off, a missing or broken dump becomes a discarded value, which the test
    // checks before looking anything up.
    run.dump = json::parse(readText(dir / "dump.json"), nullptr, false);
    return run;
}

TEST(ReadOnlyPrefs, TheGameSaysOnceThatProgressIsNotSavedAndKeepsItForTheSession) {
    if (geteuid() == 0) {
        if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "no setpriv to drop root";
        const std::string asNobody = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups ";
        // Both halves must succeed as nobody: starting the executable, and reading a content file.
        // A build or source folder under a private directory fails here and skips the test.
        const std::string probe = asNobody + shellQuote(SKY_GAME_EXE) + " --help > /dev/null 2>&1 && " + asNobody +
                                  "/usr/bin/test -r " + shellQuote(std::string(SKY_SOURCE_DIR) + "/content/build-list.json");
        if (std::system(probe.c_str()) != 0)
            GTEST_SKIP() << "the user nobody cannot run the game or read its content from this folder";
    }
    const fs::path dir = scratchDir("read-only-prefs");
    const std::string prefs = (dir / "prefs.db").string();
    // The values are stored while the file can still be written. The 100 coins are the base for
    // both later checks: 1100 in the session's wallet, 100 still in the file.
    for (const auto& [key, value] : {std::pair{"Training", "5"},
                                     {"Selected_LevelB", "1"},
                                     {"Selected_ThemeA", "1"},
                                     {"Selected_FlightC", "1"},
                                     {"w1", "1"},
                                     {"Total_CoinsA", "100"}})
        ASSERT_EQ(runGame({"prefs", "set", key, value, "--prefs", prefs}).status, 0);
    std::ofstream(dir / "win.json") << R"([
      {"at": 0.5, "do": "click", "target": "Canvas/Btn_Start"},
      {"at": 1.0, "do": "click", "target": "Canvas/Skip_btn"},
      {"at": 2.0, "do": "setField", "target": "LevelManager", "component": "LevelManager", "field": "CollectedRings", "value": 999},
      {"at": 2.0, "do": "call", "target": "LevelManager", "call": "LevelComplete_Call"}
    ])";
    // No write bit is left even for the owner, so the file is also read-only when the tests run as
    // an ordinary user.
    fs::permissions(prefs, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir, fs::perms::all);  // the game, as nobody, writes its dump and lock files here
    // The script was created by the test's own user, so nobody needs the access spelled out
    // whatever the umask was.
    fs::permissions(dir / "win.json", fs::perms::all);

    // At 7 s the level is won and the banner still up.
    Played won = playReadOnly(dir, 7);
    EXPECT_EQ(won.result.status, 0) << won.result.output;
    ASSERT_FALSE(won.dump.is_discarded()) << won.result.output;
    std::size_t said = 0;
    // Each search resumes one character past the last match: after a hit at 40 it starts at 41, so
    // no hit is counted twice.
    for (std::size_t at = 0; (at = won.result.output.find("cannot save to", at)) != std::string::npos; ++at)
        ++said;
    EXPECT_EQ(said, 1u) << won.result.output;
    EXPECT_NE(won.result.output.find("kept in memory"), std::string::npos);
    EXPECT_EQ(textOf(won.dump, "SaveWarning/Panel/Text"),
              "Progress cannot be saved: the save file cannot be written. It is kept until you quit.");
    // Stops the test here if the banner is absent, since the next line dereferences the result.
    ASSERT_NE(object(won.dump, "SaveWarning"), nullptr);
    EXPECT_TRUE(object(won.dump, "SaveWarning")->value("active", false));
    // The session kept the win: the wallet on the victory page has the reward.
    EXPECT_EQ(textOf(won.dump, "Canvas/Victory_Page/Panel/Wallet"), "1100");

    // Later the banner has gone; it was shown once.
    Played later = playReadOnly(dir, 12);
    ASSERT_FALSE(later.dump.is_discarded());
    // The fallback is true here and false in the check above, so a dump without the "active" field
    // fails both.
    EXPECT_FALSE(object(later.dump, "SaveWarning")->value("active", true));

    fs::permissions(prefs, fs::perms::owner_all);
    RunResult list = runGame({"prefs", "list", "--prefs", prefs});
    // The line break in the pattern matters: without it, a stored 1000 would match as well.
    EXPECT_NE(list.output.find("Total_CoinsA\t100\n"), std::string::npos) << list.output;
    EXPECT_NE(list.output.find("w1\t1\n"), std::string::npos) << list.output;
}

}  // namespace
}  // namespace sky::e2e
