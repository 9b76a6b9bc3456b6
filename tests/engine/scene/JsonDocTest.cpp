#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>

#include "SameJson.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/JsonDoc.h"

namespace sky::test {
namespace {

// Plain or not, a text reads into the flat document as parseJsonInput reads
// it, and a text parseJsonInput refuses is refused with its very message.
TEST(JsonDoc, ReadsEveryTextAsTheFullParserAndRefusesWithItsMessage) {
    std::string deep(kMaxJsonNesting, '[');
    deep += std::string(kMaxJsonNesting, ']');
    const std::string texts[] = {
        R"({"b": 1, "a": {"z": [1, 2.5, -3], "y": null}, "c": [true, false]})",
        R"({"k": 1, "j": 0, "k": 2, "k": 3})",  // out of order, and the last "k" wins
        R"(["tab\t", "quote\" back\\ slash\/", "\b\f\n\r", ""])",
        R"(["\u00e9\u20ac", "\ud83d\ude00"])",     // \u escapes, a surrogate pair
        "[\"caf\xc3\xa9\", {\"cl\xc3\xa9\": 1}]",  // UTF-8 in values and keys
        "// a note\n{\"a\": /* inline */ [1]}",
        R"([18446744073709551615, -9223372036854775808, 12345678901234567890123, 1.7976931348623157e308])",
        R"([0.1, 1e-400, 123456789.123456789e-5, 4.9e-324])",
        deep,
        // Refused:
        "[" + deep + "]",
        "[1e400]",
        "{objects: [",
        "[1, 2",
        "[\"open",
        "[\"caf\xc3\"]",  // cut UTF-8
        "[\"\\ud800\"]",  // a lone surrogate
        "[01]",
        "",
        "[1] x",
    };
    for (const std::string& text : texts) {
        Json expected;
        std::string expectedError, error;
        const bool expectedOk = parseJsonInput(text, "f.json", expected, expectedError);
        JsonDoc doc;
        const bool ok = doc.parse(text, "f.json", error);
        ASSERT_EQ(ok, expectedOk) << text;
        if (ok) {
            EXPECT_TRUE(sameValue(doc.root().toJson(), expected)) << text;
        } else {
            EXPECT_EQ(error, expectedError) << text;
            EXPECT_TRUE(doc.root().isNull());
        }
    }
}

// Files are read as readInputFile reads them and refused with its messages;
// every shipped file reads into the same values as through Json.
TEST(JsonDoc, ReadsFilesAsReadInputFileAndTheFullParser) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SKY_SOURCE_DIR "/content")) {
        if (entry.path().extension() != ".json") continue;
        std::string text, error;
        ASSERT_TRUE(readInputFile(entry.path().string(), text, error)) << error;
        Json expected;
        ASSERT_TRUE(parseJsonInput(text, entry.path().string(), expected, error)) << error;
        JsonDoc doc;
        ASSERT_TRUE(doc.parseFile(entry.path().string(), error)) << error;
        EXPECT_TRUE(sameValue(doc.root().toJson(), expected)) << entry.path();
        ++files;
    }
    EXPECT_GT(files, 5);
    for (const std::string& path :
         {std::string(SKY_SOURCE_DIR "/content/no-such.json"), std::string(SKY_SOURCE_DIR "/content")}) {
        std::string text, expectedError, error;
        EXPECT_FALSE(readInputFile(path, text, expectedError));
        JsonDoc doc;
        EXPECT_FALSE(doc.parseFile(path, error));
        EXPECT_EQ(error, expectedError);
        EXPECT_TRUE(doc.root().isNull());
    }
}

TEST(JsonDoc, FindsMembersByKeyInJsonsOrder) {
    JsonDoc doc;
    std::string error;
    ASSERT_TRUE(doc.parse(R"({"m": 1, "b": "x", "z": [2], "a": {}, "b": "y"})", "f.json", error)) << error;
    const JsonNode& root = doc.root();
    std::string keys;
    for (const JsonMember* m = root.membersBegin(); m != root.membersEnd(); ++m)
        keys += std::string(m->key) + ",";
    EXPECT_EQ(keys, "a,b,m,z,");
    ASSERT_NE(root.find("b"), nullptr);
    EXPECT_EQ(root.find("b")->string(), "y");
    EXPECT_EQ(root.find("z")->size(), 1u);
    EXPECT_EQ(root.find("q"), nullptr);
    EXPECT_EQ(root.find("z")->find("a"), nullptr);  // not an object
    // A document survives being moved, its strings with it.
    JsonDoc moved = std::move(doc);
    EXPECT_EQ(moved.root().find("b")->string(), "y");
    EXPECT_TRUE(doc.root().isNull());  // NOLINT(bugprone-use-after-move): left empty on purpose
}

class NoObjects : public RefResolver {
public:
    GameObject* findObject(std::string_view) const override { return nullptr; }
};

// A codec's quick node reader takes a value exactly when its Json reader
// does, and reads the same; what it refuses, the Json reader refuses too
// (and then names the fault).
template <class T, class Same>
void expectNodeReadsAsJson(const char* values, Same same) {
    JsonDoc doc;
    std::string error;
    ASSERT_TRUE(doc.parse(values, "f.json", error)) << error;
    const NoObjects none;
    for (const JsonNode& n : doc.root()) {
        const Json j = n.toJson();
        T fromJson{}, fromNode{};
        std::string err;
        const bool jsonOk = FieldCodec<T>::read(j, fromJson, none, err);
        const bool nodeOk = FieldCodec<T>::readNode(n, fromNode, none);
        EXPECT_EQ(nodeOk, jsonOk) << j.dump() << " as " << FieldCodec<T>::typeName();
        if (jsonOk && nodeOk) {
            EXPECT_TRUE(same(fromNode, fromJson)) << j.dump();
        }
    }
}

TEST(JsonDoc, QuickFieldReadersAgreeWithTheJsonReaders) {
    auto eq = [](const auto& a, const auto& b) { return a == b; };
    auto bits = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const char* numbers = R"([0, 7, -7, 2147483647, 2147483648, -2147483648, -2147483649, 3.0, 2.5, -0.0,
        1e9, 1e10, 3.4028234e38, 3.5e38, -3.5e38, 1e-50, 18446744073709551615, "7", null, true, [1], {}])";
    expectNodeReadsAsJson<int>(numbers, eq);
    expectNodeReadsAsJson<float>(numbers, bits);
    expectNodeReadsAsJson<bool>(R"([true, false, 0, 1, "true", null])", eq);
    expectNodeReadsAsJson<std::string>(R"(["", "plain", "esc\"aped\n", 5, null, ["a"]])", eq);
    const char* vectors = R"([[1, 2], [1, 2, 3], [1, 2, 3, 4], [1, "2", 3], [1, 1e39, 3], [], "1,2,3", 4,
        [0.5, -0.25, 1e-3]])";
    expectNodeReadsAsJson<Vector2>(vectors, bits);
    expectNodeReadsAsJson<Vector3>(vectors, bits);
    expectNodeReadsAsJson<Quaternion>(vectors, bits);
    expectNodeReadsAsJson<Color>(
        R"([[1, 0.5, 0], [1, 0.5, 0, 0.25], [1, 0.5], [1, 0.5, 0, 1, 1], "#ff8000", "#FF800040", "#ff80", "red",
            [1, "x", 0], 3, null])",
        bits);
    auto sameCurve = [](const ResponseCurve& a, const ResponseCurve& b) {
        if (a.keys.size() != b.keys.size()) return false;
        for (std::size_t i = 0; i < a.keys.size(); ++i)
            if (a.keys[i].time != b.keys[i].time || a.keys[i].value != b.keys[i].value ||
                a.keys[i].inTangent != b.keys[i].inTangent || a.keys[i].outTangent != b.keys[i].outTangent)
                return false;
        return true;
    };
    expectNodeReadsAsJson<ResponseCurve>(
        R"([[[0, 0], [1, 2, 0.5, 0.5]], {"keys": [[0, 1]]}, {"other": 1}, [[0]], [[0, 1, 2]], [[0, "1"]], [], 5])",
        sameCurve);
    expectNodeReadsAsJson<std::vector<float>>(R"([[], [1, 2.5], [1, "x"], [1e39], 3, null])", eq);
    expectNodeReadsAsJson<std::vector<bool>>(R"([[], [true, false], [true, 1], "x"])", eq);
    expectNodeReadsAsJson<std::vector<std::string>>(R"([[], ["a", "b"], ["a", 1], {}])", eq);
    // References: null reads as none; a path no object has, or no path, is refused.
    expectNodeReadsAsJson<GameObject*>(R"([null, "Nowhere", 5, ["a"]])", eq);
}

}  // namespace
}  // namespace sky::test
