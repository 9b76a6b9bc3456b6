#pragma once
// A height field. The object's position is its corner: it spans size.x along
// local x and size.z along local z, heights from 0 to size.y metres (all
// times the object's scale). `resolution` samples per side; `heights` holds
// resolution * resolution values from 0 to 1 (fractions of size.y), row by
// row along z, each row along x. Or a recipe makes them:
//
//   "flat"   every height 0
//   "hills"  smooth hills from `seed`, about `hillCount` across a side
//
// Always static: a terrain under a Rigidbody is refused at load.
#include <string>
#include <vector>

#include "engine/physics/Collider.h"

namespace sky {

class TerrainCollider : public Collider {
public:
    static void Describe(TypeInfo<TerrainCollider>& t);
    Kind kind() const override { return Kind::Terrain; }

    int resolution() const { return resolution_; }
    Vector3 size() const { return size_; }
    const std::string& recipe() const { return recipe_; }
    int seed() const { return seed_; }
    void setHeights(int resolution, Vector3 size, std::vector<float> heights);
    void setRecipe(std::string recipe, int resolution, Vector3 size, int seed = 1, float hillCount = 4);

    // Heights as fractions of size.y, resolution * resolution of them.
    void buildHeights(std::vector<float>& out) const;
    // World height of the surface above or below worldPoint, as the collider
    // sees it (the same triangles); false outside the field.
    bool SampleHeight(Vector3 worldPoint, float& height) const;
    std::string problem() const;

private:
    int resolution_ = 33;
    Vector3 size_{100, 10, 100};
    std::vector<float> heights_;
    std::string recipe_ = "flat";
    int seed_ = 1;
    float hillCount_ = 4;
    mutable std::vector<float> sampleCache_;  // heights for SampleHeight, built on first use
    mutable bool sampleCacheValid_ = false;
};

}  // namespace sky
