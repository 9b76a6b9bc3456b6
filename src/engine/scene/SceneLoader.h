#pragma once
// Builds a scene from its JSON file. Layout of a file:
//
//   { "name": "TestStand",
//     "objects": [
//       { "name": "Runway", "tag": "Runway1", "layer": 0, "active": true,
//         "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//         "components": [ { "type": "BoxCollider", "enabled": true, "size": [40, 1, 800] } ],
//         "children": [ ... ] } ] }
//
// Objects and components are created first, then fields are set (so a
// reference may name any object of the file), then each component's
// load-time checks run. The first problem stops the load with one message
// naming the file, the object path and the field; the caller drops the
// half-built scene.
#include <string>

#include "engine/scene/FieldCodec.h"
#include "engine/scene/JsonDoc.h"

namespace sky {

class Scene;

class SceneLoader {
public:
    // Into a flat document (how the game loads scenes), or into Json (for
    // changing a scene before it is built, as tests do).
    static bool parse(const std::string& text, const std::string& label, JsonDoc& doc, std::string& error);
    static bool parseFile(const std::string& path, JsonDoc& doc, std::string& error);
    static bool parse(const std::string& text, const std::string& label, Json& doc, std::string& error);
    static bool build(const JsonDoc& doc, const std::string& label, Scene& scene, std::string& error);
    static bool build(const Json& doc, const std::string& label, Scene& scene, std::string& error);
    // All three, for a file on disk.
    static bool loadFile(const std::string& path, Scene& scene, std::string& error);
};

}  // namespace sky
