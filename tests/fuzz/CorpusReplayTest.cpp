// Every input that ever broke a fuzz target lives in tests/fuzz/crashes/<target>/
// and is replayed here by the ordinary suite, so the fault stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FuzzTargets.h"

namespace sky::fuzz {
namespace {

std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(CorpusReplay, EveryInputThatEverBrokeATargetIsHandled) {
    const std::filesystem::path root = std::filesystem::path(SKY_SOURCE_DIR) / "tests" / "fuzz" / "crashes";
    int replayed = 0;
    for (const Target& t : targets()) {
        const auto dir = root / t.name;
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
            EXPECT_EQ(t.run(readBytes(entry.path())), "")
                << t.name << "/" << entry.path().filename().string();
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0) << "no corpus under " << root;
}

}  // namespace
}  // namespace sky::fuzz
