// The real game drawing under a virtual display. Checks the showcase the way
// a player would see it, with tolerances instead of a stored picture: sky at
// the top, ground at the bottom, the title's letters where the canvas puts
// them, and a different title once the script has clicked the button.
// Skips only when Xvfb is not installed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "VirtualDisplay.h"
#include "engine/render/ImageDecoder.h"

extern char** environ;

namespace sky {
namespace {

namespace fs = std::filesystem;
using test::VirtualDisplay;

std::string findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= p.size()) {
        const std::size_t end = p.find(':', start);
        const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

struct ProcessResult {
    int status = -1;
    std::string output;
};

// Runs a program with extra environment settings (and some removed), output captured.
ProcessResult run(const std::vector<std::string>& argv, const std::vector<std::string>& setEnv,
        const std::vector<std::string>& unsetEnv, int timeoutSeconds = 120) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        const std::string key = kv.substr(0, kv.find('='));
        bool drop = false;
        for (const auto& u : unsetEnv) drop = drop || key == u;
        for (const auto& s : setEnv) drop = drop || key == s.substr(0, s.find('='));
        if (!drop) env.push_back(kv);
    }
    env.insert(env.end(), setEnv.begin(), setEnv.end());
    std::vector<char*> envp, args;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (auto& s : argCopy) args.push_back(s.data());
    args.push_back(nullptr);
    int pipefd[2];
    ProcessResult r;
    if (pipe(pipefd) != 0) return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 2);
    posix_spawn_file_actions_addclose(&fa, pipefd[0]);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        return r;
    }
    fcntl(pipefd[0], F_SETFL, O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    char buf[4096];
    int st = 0;
    for (;;) {
        ssize_t n;
        while ((n = read(pipefd[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<std::size_t>(n));
        if (waitpid(pid, &st, WNOHANG) == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &st, 0);
            r.output += "\n(timed out)";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<std::size_t>(n));
    close(pipefd[0]);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb average(const Picture& img, float x0, float y0, float x1, float y1) {
    Rgb s;
    int n = 0;
    for (int y = static_cast<int>(y0 * img.height); y < static_cast<int>(y1 * img.height); ++y)
        for (int x = static_cast<int>(x0 * img.width); x < static_cast<int>(x1 * img.width); ++x) {
            const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
            s.r += p[0] / 255.0f, s.g += p[1] / 255.0f, s.b += p[2] / 255.0f;
            ++n;
        }
    if (n) s.r /= n, s.g /= n, s.b /= n;
    return s;
}

// The title's letters are this yellow (#FFD447); where they are in the top
// quarter of the picture, in pixels.
struct Ink {
    int count = 0, left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
Ink titleInk(const Picture& img) {
    Ink k;
    for (int y = 0; y < img.height / 4; ++y)
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
            if (std::abs(p[0] - 255) < 40 && std::abs(p[1] - 212) < 40 && std::abs(p[2] - 71) < 50) {
                ++k.count;
                k.left = std::min(k.left, x), k.right = std::max(k.right, x);
                k.top = std::min(k.top, y), k.bottom = std::max(k.bottom, y);
            }
        }
    return k;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb_ = findOnPath("Xvfb");
        scratch_ = fs::path(SKY_BINARY_DIR) / "render-scratch" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
    }
    // `settings`: the desktop settings file's text ("" for none).
    Picture screenshot(const std::string& display, double at, const std::string& name, const std::string& settings = "") {
        const fs::path settingsFile = scratch_ / (name + ".json");
        if (!settings.empty()) {
            FILE* f = std::fopen(settingsFile.c_str(), "w");
            std::fputs(settings.c_str(), f);
            std::fclose(f);
        }
        std::vector<std::string> env = {"DISPLAY=" + display, "SKYFERRY_SETTINGS=" + settingsFile.string()};
        // Under the sanitizers the leak scan at exit stops every thread, the
        // GL driver's included, and now and then crashes inside them. The
        // headless runs check the game's own code for leaks; here the picture
        // is what is tested.
        if (const char* asan = std::getenv("ASAN_OPTIONS")) env.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
        std::vector<std::string> cmd = {SKY_GAME_EXE};
        const std::string png = (scratch_ / (name + ".png")).string();
        for (const std::string& a : {std::string("--scene"), std::string("Showcase"), std::string("--script"),
                                     std::string(SKY_SOURCE_DIR) + "/content/scripts/showcase.json", std::string("--screenshot"), png,
                                     std::string("--at"), std::to_string(at), std::string("--prefs"),
                                     (scratch_ / (name + ".db")).string()})
            cmd.push_back(a);
        const ProcessResult r = run(cmd, env, {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
        EXPECT_EQ(r.status, 0) << r.output;
        Picture img;
        std::string error;
        EXPECT_TRUE(ImageDecoder::load(png, img, error)) << error << "\n" << r.output;
        return img;
    }
    std::string xvfb_;
    fs::path scratch_;
};

TEST_F(RenderTest, ShowcaseShowsSkyGroundTitleAndTheClickedTitle) {
    if (xvfb_.empty()) GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay x;
    std::string why;
    ASSERT_TRUE(x.start(xvfb_, why)) << why;

    const Picture before = screenshot(x.display(), 0.5, "before");
    const Picture after = screenshot(x.display(), 2.0, "after");  // the script clicks at 1.0 s
    ASSERT_EQ(before.width, 1280);
    ASSERT_EQ(before.height, 720);
    ASSERT_EQ(after.width, 1280);

    // Sky: bright and blue across the top corners (the title panel is in the middle).
    for (const Rgb s : {average(before, 0.0f, 0.02f, 0.12f, 0.14f), average(before, 0.88f, 0.02f, 1.0f, 0.14f)}) {
        EXPECT_GT(s.b, 0.55f);
        EXPECT_GT(s.b, s.r + 0.12f);
    }
    // Ground: the bottom middle is grass or runway, darker than the sky and not blue.
    const Rgb sky = average(before, 0.0f, 0.02f, 0.12f, 0.14f);
    const Rgb ground = average(before, 0.3f, 0.8f, 0.65f, 0.98f);
    EXPECT_LT(ground.r + ground.g + ground.b, (sky.r + sky.g + sky.b) * 0.8f);
    EXPECT_LT(ground.b, std::max(ground.r, ground.g) + 0.05f);

    // The title: yellow letters centred at the top, inside the band the canvas
    // gives it (70 units below the top edge, 100 units tall, one unit a pixel here).
    const Ink a = titleInk(before), b = titleInk(after);
    for (const Ink& k : {a, b}) {
        EXPECT_GT(k.count, 800);
        EXPECT_GE(k.top, 20);
        EXPECT_LE(k.bottom, 120);
        EXPECT_NEAR((k.left + k.right) / 2.0, 640, 24);
    }
    // "SKYFERRY" before the click, the far longer "CLEARED FOR TAKE-OFF" after.
    const int wa = a.right - a.left, wb = b.right - b.left;
    EXPECT_GT(wa, 200);
    EXPECT_GT(wb, wa * 1.8);
    // The rest of the picture is the same scene: the ground did not change.
    const Rgb groundAfter = average(after, 0.3f, 0.8f, 0.65f, 0.98f);
    EXPECT_NEAR(groundAfter.g, ground.g, 0.03f);
}

// The red aeroplane stands on the runway with the sun behind it: its wings'
// shadow lies on the asphalt in front, whether the sun's shadows come from a
// map or from the casters flattened onto the ground (software rasterisers).
TEST_F(RenderTest, TheAeroplaneCastsItsShadowOnTheRunwayEitherWay) {
    if (xvfb_.empty()) GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay x;
    std::string why;
    ASSERT_TRUE(x.start(xvfb_, why)) << why;
    for (const char* method : {"map", "projected"}) {
        SCOPED_TRACE(method);
        const Picture p = screenshot(x.display(), 0.5, method, std::string(R"({"window": {"shadows": ")") + method + "\"}}");
        ASSERT_EQ(p.width, 1280);
        const Rgb shade = average(p, 0.52f, 0.655f, 0.56f, 0.675f), open = average(p, 0.52f, 0.76f, 0.56f, 0.78f);
        const float s = shade.r + shade.g + shade.b, o = open.r + open.g + open.b;
        EXPECT_LT(s, o * 0.8f) << "shade " << s << ", open runway " << o;
        EXPECT_GT(s, o * 0.3f) << "a shade, not a hole";
    }
}

TEST_F(RenderTest, WithoutADisplayTheGamePointsAtHeadlessAndXvfb) {
    const ProcessResult r = run({SKY_GAME_EXE, "--scene", "Showcase"}, {}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, 30);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("xvfb-run"), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
}

}  // namespace
}  // namespace sky
