#pragma once
// A visible shape, described as data: the renderer builds the mesh from a
// named recipe ("box", "cylinder", "terrain", ...) with `size` and the
// recipe's extra `params`, paints it `color` (recipes with several parts
// take `colors`, one per part) and an optional texture shifted by
// mainTextureOffset (scrolling water, moving clouds). Headless runs keep the
// data and draw nothing.
#include <string>
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class MeshRenderer : public Component {
public:
    std::string mesh = "box";
    Vector3 size{1, 1, 1};      // metres along x, y, z
    std::vector<float> params;  // recipe-specific (segments, heights, ...)
    Color color = Color::white();
    std::vector<Color> colors;
    std::string texture;  // picture name, empty for none
    Vector2 mainTextureScale{1, 1};
    Vector2 mainTextureOffset;
    bool castShadows = true;
    bool receiveShadows = true;

    // The recipes scene files may name.
    static const std::vector<std::string>& recipes();
    static bool isRecipe(std::string_view name);
    // Adds a recipe name; call it at start-up from a module that every build
    // links (not the renderer), so headless runs accept the same scenes.
    static void addRecipe(std::string name);

    static void Describe(TypeInfo<MeshRenderer>& t);
};

}  // namespace sky
