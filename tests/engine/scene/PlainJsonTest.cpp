#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>

#include "SameJson.h"
#include "engine/scene/JsonInput.h"
#include "engine/scene/PlainJson.h"

namespace sky::test {
namespace {

Json fullParse(const std::string& text) {
    return Json::parse(text, nullptr, false, true);
}

// What the quick reader takes it must read exactly as the full parser does;
// what it leaves, the full parser decides (and names the fault).
TEST(PlainJson, ReadsWhatItTakesExactlyAsTheFullParserAndLeavesTheRest) {
    struct Case {
        const char* text;
        bool taken;
    } cases[] = {
        {R"({"a": 1, "b": [true, false, null], "c": {"d": "e"}})", true},
        {R"([0, -0, 7, -7, 18446744073, -9223372036854775, 123456789012345678])", true},
        {R"([0.1, 0.5, -2.25, 1e3, 1E-3, 2.5e+2, 123.456, -0.0, 0.000001, 3.4028235e38])", true},
        {R"([1.7976931348623157e308, 4.9e-324, 1e-400, 0.1234567890123456789, 9007199254740993.0])", true},
        {R"(["tab\t", "quote\" slash\/ back\\", "\b\f\n\r", ""])", true},
        {R"({"k": 1, "k": 2})", true},  // the later wins
        {" \n\t\r[ ]\n", true},
        {"{}", true},
        {R"(["\u00e9"])", false},
        {"[\"caf\xc3\xa9\"]", false},
        {"// note\n[1]", false},
        {"[1] /* end */", false},
        {R"([12345678901234567890])", false},
        {R"([-12345678901234567890])", false},
        {"[1e400]", false},
        {"[01]", false},
        {"[1.]", false},
        {"[.5]", false},
        {"[1e]", false},
        {"[-]", false},
        {"[1,]", false},
        {R"({"a" 1})", false},
        {"[\"a\nb\"]", false},
        {"[tru]", false},
        {"[1] 2", false},
        {"", false},
    };
    for (const Case& c : cases) {
        Json quick;
        const bool taken = parsePlainJson(c.text, quick);
        EXPECT_EQ(taken, c.taken) << c.text;
        if (taken) {
            EXPECT_TRUE(sameValue(quick, fullParse(c.text))) << c.text;
        }
    }
    // Nesting: up to the limit read here, past it left to the full parser's message.
    std::string deep(kMaxJsonNesting, '[');
    deep += std::string(kMaxJsonNesting, ']');
    Json quick;
    EXPECT_TRUE(parsePlainJson(deep, quick));
    releaseJson(quick);
    EXPECT_TRUE(quick.is_null());
    EXPECT_FALSE(parsePlainJson("[" + deep + "]", quick));
}

// Every file the game ships is plain, so it takes the quick path, and reads
// the same as through the full parser.
TEST(PlainJson, EveryShippedFileReadsTheSameEitherWay) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SKY_SOURCE_DIR "/content")) {
        if (entry.path().extension() != ".json") continue;
        std::string text, error;
        ASSERT_TRUE(readInputFile(entry.path().string(), text, error)) << error;
        Json quick;
        ASSERT_TRUE(parsePlainJson(text, quick)) << entry.path();
        EXPECT_TRUE(sameValue(quick, fullParse(text))) << entry.path();
        releaseJson(quick);  // as the scene loader lets go of a document
        EXPECT_TRUE(quick.is_null());
        ++files;
    }
    EXPECT_GT(files, 5);
}

}  // namespace
}  // namespace sky::test
