/*
 * Describes a mesh renderer's data and holds the process-wide list of recipe names that validation
 * accepts. The built-in names come first, and addRecipe extends the list for all renderers at
 * once. A custom name has to be added before a component that uses it is validated.
 */
#include "engine/scene3d/MeshRenderer.h"

#include <algorithm>

namespace sky {
namespace {
std::vector<std::string>& recipeList() {
    // Built on first use, so addRecipe also works from another file's static initialiser.
    static std::vector<std::string> r = {"box",      "plane",     "quad",  "cylinder", "sphere",
                                         "capsule",  "cone",      "torus", "wedge",    "terrain",
                                         "aircraft", "propeller", "wheel"};
    return r;
}
}  // namespace

SKY_COMPONENT(MeshRenderer)

void MeshRenderer::Describe(TypeInfo<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("size", &MeshRenderer::size)
        .field("params", &MeshRenderer::params)
        .field("color", &MeshRenderer::color)
        .field("colors", &MeshRenderer::colors)
        .field("texture", &MeshRenderer::texture)
        .field("mainTextureScale", &MeshRenderer::mainTextureScale)
        .field("mainTextureOffset", &MeshRenderer::mainTextureOffset)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows)
        .validate([](const MeshRenderer& m) -> std::string {
            if (!isRecipe(m.mesh)) return "unknown mesh recipe '" + m.mesh + "'";
            if (!(m.size.x >= 0 && m.size.y >= 0 && m.size.z >= 0)) return "size must not be negative";
            return {};
        });
}

const std::vector<std::string>& MeshRenderer::recipes() {
    // Refers to the live list; a later addRecipe may move its elements, so do not hold iterators
    // or element references across one.
    return recipeList();
}

bool MeshRenderer::isRecipe(std::string_view name) {
    const auto& r = recipeList();
    return std::find(r.begin(), r.end(), name) != r.end();
}

void MeshRenderer::addRecipe(std::string name) {
    // Empty and already known names are dropped silently, so adding twice is harmless.
    if (!name.empty() && !isRecipe(name)) recipeList().push_back(std::move(name));
}

}  // namespace sky
