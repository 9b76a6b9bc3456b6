/*
 * Pins down how raw text and files become checked values, and what the user is told when they do
 * not. Parsing is fed table rows of accepted and refused text, and a refusal must name the place
 * in a single-line message. The narrowing and optional-key tests start from an already parsed
 * value and check that a refused conversion returns false. The file test works on real entries in
 * the temporary folder, which it clears before and after use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/JsonInput.h"

namespace sky::test {
namespace {

// Writes all the openers, then equally many closers, so the result is balanced: nested(2) gives
// "[[]]".
std::string nested(int levels, const char* open = "[", const char* close = "]") {
    std::string s;
    for (int i = 0; i < levels; ++i) s += open;
    for (int i = 0; i < levels; ++i) s += close;
    return s;
}

struct ParseCase {
    const char* what;
    std::string text;
    const char* says;  // empty: accepted
};

TEST(JsonInput, ParseRefusesWhatWouldCrashAReaderAndSaysWhere) {
    const ParseCase cases[] = {
        {"our deepest file is far inside the limit", nested(18), ""},
        {"exactly at the limit", nested(kMaxJsonNesting), ""},
        {"one past the limit", nested(kMaxJsonNesting + 1),
         "f.json: line 1, column 101: arrays and objects nested deeper than 100 levels"},
        {"tens of thousands of levels", nested(50000), "column 101: arrays and objects nested deeper"},
        {"objects count as levels too", "{\"a\":" + nested(kMaxJsonNesting, "[", "]") + "}", "nested deeper"},
        {"brackets inside strings are text", "[\"" + std::string(5000, '[') + "\"]", ""},
        {"an escaped quote does not end the string", R"(["\"[[[[", 1])", ""},
        {"brackets inside comments are skipped", "// [[[[[[\n/* {{{{{ */ [1]", ""},
        {"place on a later line", "{\n  \"a\": [1,\n  2,, 3]}",
         "f.json: not valid JSON at line 3, column 5:"},
        {"a number no double holds", "{\"x\": [0, 1e400]}",
         "f.json: line 1, column 15: a number beyond the range of a double"},
        {"a huge negative exponent is zero, not an error", "[1e-400]", ""},
        {"truncated", "{\"objects\": [", "not valid JSON at line 1"},
        {"empty", "", "not valid JSON"},
    };
    for (const ParseCase& c : cases) {
        Json doc;
        std::string error;
        const bool ok = parseJsonInput(c.text, "f.json", doc, error);
        if (std::string(c.says).empty()) {
            EXPECT_TRUE(ok) << c.what << ": " << error;
        } else {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
            // Holds even for input that spans several lines, so a message always fits one log
            // line.
            EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
        }
    }
}

TEST(JsonInput, NumbersNarrowOnlyWhenTheyFit) {
    struct Case {
        const char* json;
        bool isInt;
        // Compared only when isInt is true; the zeros in the other rows are filler.
        int i;
        // Asks about range, not exactness: 2147483647 passes although the nearest float is
        // 2147483648, while 1e39 lies above float's largest value, about 3.4e38.
        bool isFloat;
    } cases[] = {
        {"7", true, 7, true},
        {"-2147483648", true, -2147483648, true},
        {"2147483647", true, 2147483647, true},
        {"2147483648", false, 0, true},
        {"-2147483649", false, 0, true},
        {"18446744073709551615", false, 0, true},  // must not wrap to -1
        {"9223372036854775808", false, 0, true},
        {"3.0", true, 3, true},
        {"2.5", false, 0, true},
        {"1e19", false, 0, true},
        {"1e39", false, 0, false},  // past float's range
        {"-3.5e38", false, 0, false},
        {"\"5\"", false, 0, false},
        {"true", false, 0, false},
        {"null", false, 0, false},
    };
    for (const Case& c : cases) {
        const Json j = Json::parse(c.json);
        // No row expects -99, so a conversion that reported success without writing its result
        // would show.
        int i = -99;
        float f = 0;
        std::string err;
        EXPECT_EQ(jsonToInt(j, i, err), c.isInt) << c.json;
        if (c.isInt) {
            EXPECT_EQ(i, c.i) << c.json;
        }
        EXPECT_EQ(jsonToFloat(j, f, err), c.isFloat) << c.json;
    }
}

TEST(JsonInput, OptionalKeysCheckTheirTypeAndKeepTheDefaultWhenAbsent) {
    const Json a = Json::parse(R"({"text": 5, "status": 3, "value": "yes", "seconds": 1.5})");
    std::string s = "keep", err;
    EXPECT_TRUE(optionalKey(a, "missing", s, err));
    EXPECT_EQ(s, "keep");
    EXPECT_FALSE(optionalKey(a, "text", s, err));
    EXPECT_EQ(err, "\"text\": expected a string, got an integer");
    int status = 0;
    EXPECT_TRUE(optionalKey(a, "status", status, err));
    EXPECT_EQ(status, 3);
    // Starts true so that a refused read which still wrote false would be caught below.
    bool b = true;
    EXPECT_FALSE(optionalKey(a, "value", b, err));
    EXPECT_TRUE(b);
    double d = 0;
    EXPECT_TRUE(optionalKey(a, "seconds", d, err));
    EXPECT_EQ(d, 1.5);
}

TEST(JsonInput, ReadRefusesFoldersMissingAndOversizedFiles) {
    const auto dir = std::filesystem::temp_directory_path() / "sky-json-input";
    std::filesystem::remove_all(dir);
    // A folder with a .json name, so the name alone cannot make it pass as a file. This call also
    // creates the parent that the two files below need.
    std::filesystem::create_directories(dir / "folder.json");
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the file is read.
    std::ofstream(dir / "big.json") << std::string(2000, ' ');
    std::ofstream(dir / "ok.json") << "[1]";
    std::string text, error;
    EXPECT_FALSE(readInputFile((dir / "folder.json").string(), text, error));
    EXPECT_NE(error.find("folder.json: is a folder, not a file"), std::string::npos) << error;
    EXPECT_FALSE(readInputFile((dir / "none.json").string(), text, error));
    EXPECT_NE(error.find("none.json: no such file"), std::string::npos) << error;
    // The last argument lowers the size cap to 1000 for this call, so 2000 spaces are enough to
    // exceed it.
    EXPECT_FALSE(readInputFile((dir / "big.json").string(), text, error, 1000));
    EXPECT_NE(error.find("more than the 1000"), std::string::npos) << error;
    EXPECT_TRUE(readInputFile((dir / "ok.json").string(), text, error)) << error;
    EXPECT_EQ(text, "[1]");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sky::test
