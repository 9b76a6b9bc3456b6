#pragma once
// A triangle mesh in the object's local space (times its scale): either the
// `vertices` and `indices` lists (three indices a triangle), or a shape made
// from a recipe:
//
//   "quad"      flat rectangle in the local x-z plane, recipeSize.x by recipeSize.z
//   "box"       closed box of recipeSize
//   "cylinder"  closed, along local y: radius recipeSize.x, height recipeSize.y
//   "disc"      flat, in the local x-y plane (facing z): radius recipeSize.x
//   "ring"      torus in the local x-y plane: radius recipeSize.x, tube radius recipeSize.y
//
// Round recipes use recipeSegments segments. A static mesh collides on its
// triangles; under a Rigidbody it acts as the convex hull of its vertices.
#include <string>
#include <vector>

#include "engine/physics/Collider.h"

namespace sky {

class MeshCollider : public Collider {
public:
    static void Describe(TypeInfo<MeshCollider>& t);
    Kind kind() const override { return Kind::Mesh; }

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    void setMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    const std::string& recipe() const { return recipe_; }
    void setRecipe(std::string recipe, Vector3 size, int segments = 16);

    // The triangles this collider stands for, local and unscaled.
    void buildMesh(std::vector<Vector3>& vertices, std::vector<int>& indices) const;
    // Empty when the mesh is usable, else what is wrong with it.
    std::string problem() const;

private:
    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
    std::string recipe_;
    Vector3 recipeSize_{1, 1, 1};
    int recipeSegments_ = 16;
};

}  // namespace sky
