/*
 * Calls runPrefsCli in-process with string streams for its two outputs, then checks the exit
 * status, the text and what reached the file. Status 0 means success, 1 a missing key or an
 * unusable file, 2 bad usage. The fixture's on() adds the path of a temp file, while run() passes
 * the arguments as they are.
 */
#include "PrefsCli.h"

#include <gtest/gtest.h>

#include <sstream>

#include "TempDir.h"
#include "engine/prefs/PrefsStore.h"

namespace sky {
namespace {

using test::TempDir;

struct Result {
    int status;
    std::string out, err;
};

Result run(std::vector<std::string> args) {
    std::ostringstream out, err;
    int status = runPrefsCli(args, out, err);
    return {status, out.str(), err.str()};
}

class PrefsCliTest : public ::testing::Test {
protected:
    Result on(std::vector<std::string> args) {
        // The option goes before the command word here, as in --prefs <path> get b; the cases that
        // call run() directly put it after.
        args.insert(args.begin(), {"--prefs", path});
        return run(args);
    }
    TempDir dir;
    // Needs dir to be declared first, since members are initialised in declaration order.
    std::string path = dir.file("prefs.db");
};

TEST_F(PrefsCliTest, SetStoresWholeNumbersAsIntegersAndTheRestAsText) {
    struct Case {
        std::vector<std::string> args;
        const char* key;
        PrefKind kind;
        std::string shown;
    };
    // Only text that is wholly an int in range becomes one: 99999999999 is beyond 2147483647 and "
    // 12" starts with a space, so both stay text. After --, the word --string is a plain value.
    const std::vector<Case> cases = {
        {{"set", "Total_CoinsA", "500"}, "Total_CoinsA", PrefKind::Int, "500"},
        {{"set", "neg", "-7"}, "neg", PrefKind::Int, "-7"},
        {{"set", "p1", "true"}, "p1", PrefKind::String, "true"},
        {{"set", "mixed", "12abc"}, "mixed", PrefKind::String, "12abc"},
        {{"set", "spaced", " 12"}, "spaced", PrefKind::String, " 12"},
        {{"set", "fraction", "1.5"}, "fraction", PrefKind::String, "1.5"},
        {{"set", "huge", "99999999999"}, "huge", PrefKind::String, "99999999999"},
        {{"set", "--string", "code", "12"}, "code", PrefKind::String, "12"},
        {{"set", "empty", ""}, "empty", PrefKind::String, ""},
        {{"set", "--", "dashes", "--string"}, "dashes", PrefKind::String, "--string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Result set = on(c.args);
        EXPECT_EQ(set.status, 0) << set.err;
        // The kind is looked up in the file because get prints the integer 12 and the text 12
        // alike.
        EXPECT_EQ(PrefsStore(path).KindOf(c.key), c.kind);
        Result get = on({"get", c.key});
        EXPECT_EQ(get.status, 0);
        EXPECT_EQ(get.out, c.shown + "\n");
    }
}

TEST_F(PrefsCliTest, ListDeleteAndMissingKeys) {
    {
        PrefsStore store(path);
        store.SetInt("b", 2);
        store.SetString("a", "x\ty\nz");
        store.SetFloat("c", 0.5f);
    }
    Result list = on({"list"});
    EXPECT_EQ(list.status, 0);
    // Sorted by key with a tab before the value. Tabs and newlines inside a value are escaped, so
    // each entry stays on one line.
    EXPECT_EQ(list.out, "a\tx\\ty\\nz\nb\t2\nc\t0.5\n");

    EXPECT_EQ(on({"delete", "b"}).status, 0);
    Result missing = on({"get", "b"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("no key b"), std::string::npos) << missing.err;
    // Deleting a key that is already gone succeeds, unlike getting it.
    EXPECT_EQ(on({"delete", "b"}).status, 0);
    EXPECT_FALSE(PrefsStore(path).HasKey("b"));
}

TEST_F(PrefsCliTest, BadUsageExitsWithOneLineOfUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"get"},
        {"get", "a", "b"},
        {"set", "k"},
        {"set", "k", "v", "w"},
        {"list", "extra"},
        {"delete"},
        {"list", "--prefs"},
        {"list", "--prefs", ""},
        {"list", "--prefs", "a.db", "--prefs", "b.db"},
        {"get", "k", "--string"},
        {"list", "--verbose"},
    };
    for (const auto& args : cases) {
        std::string joined;
        // Brackets make empty arguments visible in a failure: [list][--prefs][].
        for (const auto& a : args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        Result r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
        // The first newline is also the last character, so the message is exactly one line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_NE(r.err.find("usage: skyferry prefs"), std::string::npos) << r.err;
    }
    // Bad usage never creates or touches a file.
    EXPECT_FALSE(std::filesystem::exists("a.db"));
}

TEST_F(PrefsCliTest, UnusableFileIsAnError) {
    Result r = run({"list", "--prefs", dir.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(dir.path()), std::string::npos) << r.err;
}

}  // namespace
}  // namespace sky
