#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/JsonArena.h"
#include "engine/scene/JsonInput.h"

namespace sky::test {
namespace {

// A document read into an arena is read, copied, changed and let go of like
// any other, and what is copied out of it outlives the arena. (Under the
// sanitizers a block freed the wrong way, or used after its arena, fails.)
TEST(JsonArena, ArenaValuesMixWithHeapValues) {
    const char* text = R"({"name": "a name well past the short-string size", "list": [1, 2.5, "three"],
                           "nested": {"deeper": [true, null, {"k": -4}]}})";
    Json early = Json::parse(R"({"made": "before the reading", "list": [1, 2]})");
    Json copied, listCopy;
    {
        auto arena = std::make_unique<JsonArena>();
        Json doc, inner;
        {
            JsonArena::Reading reading(*arena);
            {
                JsonArena::Reading again(*arena);  // nested: the outer one still holds afterwards
            }
            doc = Json::parse(text);
            early.erase("made");  // a heap block let go of while reading goes back to the heap
        }
        EXPECT_EQ(doc["nested"]["deeper"][2]["k"], -4);
        copied = doc;                      // made after the reading: on the heap
        inner = std::move(doc["nested"]);  // still the arena's, and gone with it below
        doc["list"].push_back(4);          // the arena's room given up, the new on the heap
        doc["extra"] = Json::array({1, 2, 3});
        EXPECT_EQ(doc["list"].size(), 4u);
        EXPECT_EQ(inner["deeper"][0], true);
        listCopy = doc["list"];
        releaseJson(doc);
        EXPECT_TRUE(doc.is_null());
    }  // inner, then the arena
    EXPECT_EQ(copied, Json::parse(text));
    EXPECT_EQ(listCopy, Json::parse("[1, 2.5, \"three\", 4]"));
    EXPECT_EQ(early, Json::parse(R"({"list": [1, 2]})"));
    early["list"].push_back(3);  // no reading: the heap
    EXPECT_EQ(early["list"].size(), 3u);
}

}  // namespace
}  // namespace sky::test
