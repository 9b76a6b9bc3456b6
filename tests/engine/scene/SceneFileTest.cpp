/*
 * Builds scenes from JSON text held in the tests and checks both outcomes: a good document yields
 * objects, fields and resolved references, a faulty one yields a single line that starts with the
 * file name. Text goes through parse, then build, into a Scene, where Probe fields show what was
 * read. The table of broken documents runs through two document types, Json and JsonDoc, whose
 * messages must match. Later tests run named operations on loaded components, singly, from a list
 * and with arguments that don't fit an int. Tests with a Scene construct an Engine first.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Operations.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneDump.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

namespace sky::test {
namespace {

// The && stops at the first failing stage, so a document that didn't parse is never built and
// error keeps the parser's message. "level.json" is just the name given for messages; the text
// comes from the caller.
bool build(const std::string& text, Scene& scene, std::string& error) {
    Json doc;
    return SceneLoader::parse(text, "level.json", doc, error) && SceneLoader::build(doc, "level.json", scene, error);
}

TEST(SceneFile, LoadsObjectsFieldsAndReferences) {
    Engine engine;
    Scene scene("S");
    std::string error;
    ASSERT_TRUE(build(R"({"objects": [
        {"name": "Hud", "children": [{"name": "Speed", "tag": "Gauge", "layer": 5, "position": [1, 2, 3]}]},
        {"name": "Boss", "active": false, "components": [
            {"type": "Probe", "label": "boss", "count": 3, "flag": true, "target": "Hud/Speed", "other": "Boss"}]}
    ]})", scene, error)) << error;
    GameObject* speed = scene.findByPath("Hud/Speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->tag(), "Gauge");
    EXPECT_EQ(speed->layer(), 5);
    EXPECT_EQ(speed->transform()->position(), Vector3(1, 2, 3));
    Probe* boss = scene.findByPath("Boss")->GetComponent<Probe>();
    EXPECT_EQ(boss->label, "boss");
    EXPECT_EQ(boss->count, 3);
    EXPECT_EQ(boss->target, speed);
    // The path names an object, but the field points to a component: the loader takes the Probe
    // found on "Boss", here the very one being filled.
    EXPECT_EQ(boss->other, boss);
    EXPECT_FALSE(scene.findByPath("Boss")->activeSelf());
    // The same table answers "read this boolean field by name".
    EXPECT_TRUE(boss->typeInfo()->findField("flag")->getBool(*boss));
    // And the dump shows every field.
    Json dump = SceneDump::scene(scene);
    // The dump lists objects flat, a child after its parent: Hud is 0, Speed 1 and Boss 2. The
    // reference is written back as the path it was loaded from.
    EXPECT_EQ(dump["objects"][2]["components"][0]["fields"]["target"], "Hud/Speed");
}

// References name objects by path from a root, and two roots may share a
// name: the first whose branch holds the rest of the path wins, as the
// scene's own look-up has it.
TEST(SceneFile, ReferencesResolveAsTheScenesOwnLookUp) {
    Engine engine;
    Scene scene("S");
    std::string error;
    // "Twin" fits two roots and the childless first one wins; "Twin/Eye" and "Twin/Eye/Lid" have
    // to pass over it to the second. The Solo paths check a deep name and a plain root without any
    // rival.
    const char* paths[] = {"Twin", "Twin/Eye", "Twin/Eye/Lid", "Solo/Deep/Down", "Solo"};
    std::string objects = R"({"name": "Twin"}, {"name": "Twin", "children": [{"name": "Eye", "children": [
        {"name": "Lid"}]}]}, {"name": "Solo", "children": [{"name": "Deep", "children": [{"name": "Down"}]}]})";
    // Adds roots R0 to R4, each with a Probe whose target is the path of the same index; R1, for
    // instance, points to "Twin/Eye".
    for (int i = 0; i < 5; ++i)
        objects += std::string(R"(, {"name": "R)") + std::to_string(i) +
                   R"(", "components": [{"type": "Probe", "target": ")" + paths[i] + R"("}]})";
    ASSERT_TRUE(build(R"({"objects": [)" + objects + "]}", scene, error)) << error;
    for (int i = 0; i < 5; ++i) {
        const Probe* p = scene.findByPath("R" + std::to_string(i))->GetComponent<Probe>();
        ASSERT_NE(p->target, nullptr) << paths[i];
        EXPECT_EQ(p->target, scene.findByPath(paths[i])) << paths[i];
    }
    // The comparison above would still pass if loader and look-up both chose the second Twin. The
    // child count settles it: the first has 0 children, the second has 1.
    EXPECT_EQ(scene.findByPath("R0")->GetComponent<Probe>()->target->transform()->childCount(), 0)
        << "the first of the two roots named Twin";
}

struct BrokenCase {
    // Also becomes the test's name, so it must stay unique once its punctuation has turned into
    // underscores.
    const char* what;
    // A std::string and not a literal pointer, because the deep nesting case builds its text at
    // run time.
    std::string text;
    const char* expected;  // part of the one error line
};

class BrokenSceneFile : public ::testing::TestWithParam<BrokenCase> {};

// Runs once per row of the table below. The expected part may stand anywhere in the message, while
// the file name must open it and no line break may occur.
TEST_P(BrokenSceneFile, IsRefusedWithOneClearError) {
    Engine engine;
    Scene scene("S");
    std::string error;
    EXPECT_FALSE(build(GetParam().text, scene, error));
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << "got: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // A search from the right limited to position 0 can match nowhere but at the start, so this is
    // a prefix test.
    EXPECT_EQ(error.rfind("level.json", 0), 0u) << error;  // names the file first
    // The game's own way in (the flat document a file is read into) says exactly the same.
    Scene other("S");
    // Passing a JsonDoc selects the other overloads of parse and build. The whole message is
    // compared afterwards, so a change of wording in one path has to be made in the other too.
    JsonDoc doc;
    std::string flatError;
    EXPECT_FALSE(SceneLoader::parse(GetParam().text, "level.json", doc, flatError) &&
                 SceneLoader::build(doc, "level.json", other, flatError));
    EXPECT_EQ(flatError, error);
}

// The numeric rows sit just past a type's range. 3000000000 is above the int maximum of
// 2147483647; 18446744073709551615 is 2^64 - 1, which would turn into -1 if cut to 32 bits; 1e39
// fits a double but not a float, whose limit is about 3.4e38; 1e400 fits neither, so the parser
// itself reports it with line and column. Of several unknown keys the first by name is reported,
// hence 'axis' although 'zoom' comes earlier in the text.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenSceneFile,
    ::testing::Values(
        BrokenCase{"not json", "{objects: [", "not valid JSON"},
        BrokenCase{"no objects", R"({"name": "x"})", "\"objects\" array"},
        BrokenCase{"unknown component", R"({"objects": [{"name": "A", "children": [{"name": "B",
            "components": [{"type": "Nope"}]}]}]})",
                   "A/B: unknown component type 'Nope'"},
        BrokenCase{"unknown field",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "lable": "x"}]}]})",
                   "A: Probe: unknown field 'lable'"},
        BrokenCase{"wrong type",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": "three"}]}]})",
                   "A: Probe.count: expected an integer, got a string"},
        BrokenCase{"float for int",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 2.5}]}]})",
                   "A: Probe.count: expected an integer"},
        BrokenCase{"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "Probe",
            "target": "Hud/Missing"}]}]})",
                   "A: Probe.target: reference 'Hud/Missing' names no object"},
        BrokenCase{"reference to the wrong type", R"({"objects": [{"name": "A"}, {"name": "B", "components": [
            {"type": "Probe", "other": "A"}]}]})",
                   "B: Probe.other: object 'A' has no component"},
        BrokenCase{"unknown object key", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})",
                   "A: unknown key 'postion'"},
        BrokenCase{"first unknown key by name", R"({"objects": [{"name": "A", "zoom": 1, "axis": 2}]})",
                   "A: unknown key 'axis'"},
        BrokenCase{"repeated key, the later wins",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe",
            "count": 1, "count": "two"}]}]})",
                   "A: Probe.count: expected an integer, got a string"},
        BrokenCase{"string field given a number",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": 5}]}]})",
                   "A: Probe.label: expected a string, got an integer"},
        BrokenCase{"bool field given a number",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "flag": 1}]}]})",
                   "A: Probe.flag: expected true or false, got an integer"},
        BrokenCase{"reference given a number",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": 5}]}]})",
                   "A: Probe.target: expected an object path, got an integer"},
        BrokenCase{"enabled given a string",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "enabled": "yes"}]}]})",
                   "A: Probe.enabled: expected true or false"},
        BrokenCase{"bad vector", R"({"objects": [{"name": "A", "position": [0, 0]}]})",
                   "A: 'position': expected an array of 3"},
        BrokenCase{"nameless", R"({"objects": [{"tag": "x"}]})", "needs a non-empty \"name\""},
        BrokenCase{"layer out of range", R"({"objects": [{"name": "A", "layer": 40}]})", "'layer' must be"},
        // Values of the wrong type or size where the loader used to read before checking.
        BrokenCase{"name of the wrong type", R"({"objects": [{"name": 7}]})", "needs a non-empty \"name\""},
        BrokenCase{"huge layer", R"({"objects": [{"name": "A", "layer": 18446744073709551615}]})",
                   "'layer' must be"},
        BrokenCase{"int field past int", R"({"objects": [{"name": "A", "components": [{"type": "Probe",
            "count": 3000000000}]}]})",
                   "A: Probe.count: 3000000000 is out of range for an integer"},
        BrokenCase{"int field that would wrap", R"({"objects": [{"name": "A", "components": [{"type": "Probe",
            "count": 18446744073709551615}]}]})",
                   "out of range for an integer"},
        BrokenCase{"whole float past int", R"({"objects": [{"name": "A", "components": [{"type": "Probe",
            "count": 1e19}]}]})",
                   "out of range for an integer"},
        BrokenCase{"number past double", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
                   "line 1, column"},
        BrokenCase{"vector past float", R"({"objects": [{"name": "A", "scale": [1, 1e39, 1]}]})",
                   "A: 'scale': element 1: 1e+39 is out of range for a float"},
        BrokenCase{"deep children",
                   "{\"objects\": [" +
                       [] {
                           std::string s;
                           // Each round opens an object and an array and closes neither. The depth
                           // check therefore has to fire while reading, before the parser meets
                           // the unfinished end of the text and complains about that instead.
                           for (int i = 0; i < 40000; ++i) s += "{\"name\": \"A\", \"children\": [";
                           return s;
                       }(),
                   "nested deeper than 100 levels"}),
    [](const auto& info) {
        // GoogleTest wants names of letters, digits and underscores, so "repeated key, the later
        // wins" becomes "repeated_key__the_later_wins".
        std::string n = info.param.what;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// The failure has to come back as a false result with the scene's name in the message, so a caller
// can report it.
TEST(SceneFile, MissingSceneFailsTheLoadWithoutCrashing) {
    Engine engine;
    std::string error;
    EXPECT_FALSE(SceneManager::get().loadNow("DoesNotExist", error));
    EXPECT_NE(error.find("DoesNotExist"), std::string::npos);
}

TEST(SceneFile, BoundCallsRunTheNamedOperationWithItsArgument) {
    Engine engine;
    Scene scene("S");
    std::string error;
    ASSERT_TRUE(build(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})", scene, error)) << error;
    GameObject* a = scene.findByPath("A");
    OperationCall call{a, "", "Add", Json(4), {}};
    EXPECT_TRUE(invoke(call));
    // Running a call doesn't use it up: the second run adds 4 again, which gives the 8 expected
    // below.
    EXPECT_TRUE(invoke(call));
    EXPECT_EQ(a->GetComponent<Probe>()->count, 8);
    // An unknown operation name makes invoke return false; the call can be constructed with it all
    // the same.
    OperationCall bad{a, "", "Missing", Json(), {}};
    EXPECT_FALSE(invoke(bad));
}

TEST(SceneFile, AListOfCallsRunsEachInOrder) {
    Engine engine;
    // The list is shared by all tests in the program, and the exact comparison below would trip
    // over entries left by an earlier one.
    calls().clear();
    Scene scene("S");
    std::string error;
    OperationCall call;
    ASSERT_TRUE(build(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]},
                                      {"name": "B", "components": [{"type": "Probe", "label": "b"}]}]})",
                      scene, error))
        << error;
    // Lets the codec be driven directly, without the loader, by answering references from the
    // scene's own look-up. It holds the scene by reference and must not outlive it.
    struct Resolver : RefResolver {
        Scene& s;
        explicit Resolver(Scene& sc) : s(sc) {}
        GameObject* findObject(std::string_view p) const override { return s.findByPath(p); }
    } resolver(scene);
    ASSERT_TRUE(FieldCodec<OperationCall>::read(
        Json::parse(R"([{"target": "B", "call": "Ping"}, {"target": "A", "call": "Add", "arg": 2}, {"target": "A", "call": "Ping"}])"),
        call, resolver, error))
        << error;
    // "Add" is the second of the three entries, so calls() has to look beyond the first.
    EXPECT_TRUE(call.calls("Add"));
    EXPECT_TRUE(invoke(call));
    // Add writes no entry, so two names are expected for three calls; the count of 2 on A proves
    // that it ran. No Awake appears either, since building a scene doesn't wake its components.
    EXPECT_EQ(calls(), (std::vector<std::string>{"b.Ping", "a.Ping"}));
    EXPECT_EQ(scene.findByPath("A")->GetComponent<Probe>()->count, 2);
    // Writing the call gives back the full list of three, not just its first entry.
    EXPECT_EQ(FieldCodec<OperationCall>::write(call).size(), 3u);
}

TEST(SceneFile, CallArgumentsAreCheckedBeforeTheyNarrow) {
    Engine engine;
    Scene scene("S");
    std::string error;
    ASSERT_TRUE(build(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})", scene, error))
        << error;
    GameObject* a = scene.findByPath("A");
    // An argument is refused when its whole part doesn't fit an int. 4294967297 is 2^32 + 1 and
    // would pass as 1 if cut to 32 bits, and -3e9 lies below the minimum of -2147483648. The
    // string "2" is refused, not converted.
    struct Case {
        Json arg;
        bool ok;
        int count;  // after the call
    } cases[] = {
        {Json(2), true, 2},
        {Json(2.9), true, 2},  // fractions truncate
        {Json(-2.9), true, -2},
        {Json::parse("1e19"), false, 0},
        {Json::parse("-3e9"), false, 0},
        {Json::parse("4294967297"), false, 0},
        {Json::parse("18446744073709551615"), false, 0},
        {Json("2"), false, 0},
    };
    for (const Case& c : cases) {
        // Every case starts from 0, so count shows this call alone; for a refused one it must
        // still be 0, meaning that the operation never ran.
        a->GetComponent<Probe>()->count = 0;
        // Cleared so that a message from an earlier case can't pass for this one's.
        error.clear();
        EXPECT_EQ(invokeOperationJson(a, "", "Add", c.arg, &error), c.ok) << c.arg.dump();
        EXPECT_EQ(a->GetComponent<Probe>()->count, c.count) << c.arg.dump();
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.arg.dump();
        }
    }
}

}  // namespace
}  // namespace sky::test
