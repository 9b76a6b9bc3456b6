/*
 * Holds a collider's triangle mesh either as vertex and index lists or as a named recipe with a
 * size and segment count, and generates the triangles on request. Each setter, direct or through a
 * described property, stores its values and then calls shapeChanged. Both problem() and
 * buildMesh() look at the recipe first, so a non-empty recipe hides the lists. Neither calls the
 * other: buildMesh() copies lists unchecked and gives an empty mesh for an unknown recipe, so
 * problem() is what tells whether the result is usable.
 */
#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>

#include "shared/Mathf.h"

namespace sky {

SKY_COMPONENT(MeshCollider)

void MeshCollider::Describe(TypeInfo<MeshCollider>& t) {
    describeCollider(t);
    t.property<std::vector<Vector3>>(
         "vertices", [](const MeshCollider& c) { return c.vertices_; },
         [](MeshCollider& c, const std::vector<Vector3>& v) {
             // Unlike setMesh, this leaves recipe_ alone: while a recipe is set, the new list is
             // stored but not used.
             c.vertices_ = v;
             c.shapeChanged();
         })
        .property<std::vector<int>>(
            "indices", [](const MeshCollider& c) { return c.indices_; },
            [](MeshCollider& c, const std::vector<int>& v) {
                c.indices_ = v;
                c.shapeChanged();
            })
        .property<std::string>(
            "recipe", [](const MeshCollider& c) { return c.recipe_; },
            [](MeshCollider& c, const std::string& v) {
                c.recipe_ = v;
                c.shapeChanged();
            })
        .property<Vector3>(
            "recipeSize", [](const MeshCollider& c) { return c.recipeSize_; },
            [](MeshCollider& c, const Vector3& v) {
                c.recipeSize_ = v;
                c.shapeChanged();
            })
        .property<int>(
            "recipeSegments", [](const MeshCollider& c) { return c.recipeSegments_; },
            [](MeshCollider& c, const int& v) {
                c.recipeSegments_ = v;
                c.shapeChanged();
            })
        .validate([](const MeshCollider& c) { return c.problem(); });
}

void MeshCollider::setMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // A recipe left in place would win over the new lists in buildMesh.
    recipe_.clear();
    shapeChanged();
}

// The lists stay stored, so setting an empty recipe later brings them back into use.
void MeshCollider::setRecipe(std::string recipe, Vector3 size, int segments) {
    recipe_ = std::move(recipe);
    recipeSize_ = size;
    recipeSegments_ = segments;
    shapeChanged();
}

std::string MeshCollider::problem() const {
    if (!recipe_.empty()) {
        static const char* known[] = {"quad", "box", "cylinder", "disc", "ring"};
        if (std::find(std::begin(known), std::end(known), recipe_) == std::end(known))
            return "recipe '" + recipe_ + "' is not one of quad, box, cylinder, disc, ring";
        const Vector3 s = recipeSize_;
        // Only the components a recipe reads are tested, and NaN fails each comparison. A ring's
        // tube must be thinner than its radius, or the inner side (radius minus tube) would reach
        // the axis.
        bool ok = recipe_ == "quad"       ? s.x > 0 && s.z > 0
                  : recipe_ == "box"      ? s.x > 0 && s.y > 0 && s.z > 0
                  : recipe_ == "ring"     ? s.x > 0 && s.y > 0 && s.y < s.x
                  : recipe_ == "cylinder" ? s.x > 0 && s.y > 0
                                          : s.x > 0;
        if (!ok) return "recipeSize must be greater than 0 where recipe '" + recipe_ + "' uses it";
        // Checked for quad and box too, though their triangles do not depend on it.
        if (recipeSegments_ < 3 || recipeSegments_ > 256) return "recipeSegments must be from 3 to 256";
        return {};
    }
    if (vertices_.empty() || indices_.empty()) return "needs vertices and indices, or a recipe";
    if (indices_.size() % 3 != 0)
        return "indices must come in threes (got " + std::to_string(indices_.size()) + ")";
    for (int i : indices_)
        if (i < 0 || i >= static_cast<int>(vertices_.size()))
            return "indices: " + std::to_string(i) + " is outside the " + std::to_string(vertices_.size()) +
                   " vertices";
    return {};
}

namespace {

// Splits a quad along a-c, keeping its winding; the corners must run in order around the edge. 0,
// 1, 2, 3 gives 0, 1, 2 and 0, 2, 3.
void quadFaces(std::vector<int>& idx, int a, int b, int c, int d) {
    idx.insert(idx.end(), {a, b, c, a, c, d});
}

}  // namespace

void MeshCollider::buildMesh(std::vector<Vector3>& v, std::vector<int>& idx) const {
    v.clear();
    idx.clear();
    if (recipe_.empty()) {
        v = vertices_;
        idx = indices_;
        return;
    }
    const Vector3 h = recipeSize_ * 0.5f;
    // Nothing here relies on problem() having passed: a count of 0 becomes 3, which keeps the
    // division below finite.
    const int n = std::clamp(recipeSegments_, 3, 256);
    const float step = 2 * Mathf::PI / static_cast<float>(n);
    if (recipe_ == "quad") {
        v = {{-h.x, 0, -h.z}, {-h.x, 0, h.z}, {h.x, 0, h.z}, {h.x, 0, -h.z}};
        quadFaces(idx, 0, 1, 2, 3);
    } else if (recipe_ == "box") {
        // Bits 0, 1 and 2 of the corner number pick the +x, +y and +z sides, so corner 5 is (+x,
        // -y, +z). The faces below rely on this numbering to wind outwards.
        for (int i = 0; i < 8; ++i)
            v.emplace_back(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        quadFaces(idx, 0, 2, 3, 1);  // -z
        quadFaces(idx, 4, 5, 7, 6);  // +z
        quadFaces(idx, 0, 4, 6, 2);  // -x
        quadFaces(idx, 1, 3, 7, 5);  // +x
        quadFaces(idx, 0, 1, 5, 4);  // -y
        quadFaces(idx, 2, 6, 7, 3);  // +y
    } else if (recipe_ == "cylinder" || recipe_ == "disc") {
        const bool disc = recipe_ == "disc";
        const float r = recipeSize_.x;
        const float y = disc ? 0 : recipeSize_.y * 0.5f;
        auto at = [&](int i, float height) {
            float a = step * static_cast<float>(i);
            return disc ? Vector3(r * std::cos(a), r * std::sin(a), 0)
                        : Vector3(r * std::cos(a), height, r * std::sin(a));
        };
        v.push_back(disc ? Vector3() : Vector3(0, y, 0));
        for (int i = 0; i < n; ++i) v.push_back(at(i, y));
        // Vertex 0 is the centre and the rim starts at 1. The modulo closes the fan: with n = 16,
        // the last triangle is 0, 1, 16.
        for (int i = 0; i < n; ++i) idx.insert(idx.end(), {0, 1 + (i + 1) % n, 1 + i});
        if (!disc) {
            // With n = 16 this is 17, after the top's centre and rim. The bottom fan runs the
            // other way round so that it faces down.
            const int bottom = static_cast<int>(v.size());
            v.emplace_back(0, -y, 0);
            for (int i = 0; i < n; ++i) v.push_back(at(i, -y));
            for (int i = 0; i < n; ++i)
                idx.insert(idx.end(), {bottom, bottom + 1 + i, bottom + 1 + (i + 1) % n});
            for (int i = 0; i < n; ++i)
                quadFaces(idx, 1 + i, 1 + (i + 1) % n, bottom + 1 + (i + 1) % n, bottom + 1 + i);
        }
    } else if (recipe_ == "ring") {
        const float big = recipeSize_.x, tube = recipeSize_.y;
        // Half as many segments as around the ring, but at least 3 so the tube keeps a volume: n =
        // 16 gives 8, n = 4 gives 3.
        const int m = std::max(3, n / 2);  // around the tube
        for (int i = 0; i < n; ++i) {
            float a = step * static_cast<float>(i);
            Vector3 dir(std::cos(a), std::sin(a), 0);
            for (int j = 0; j < m; ++j) {
                float b = 2 * Mathf::PI * static_cast<float>(j) / static_cast<float>(m);
                v.push_back(dir * (big + tube * std::cos(b)) + Vector3(0, 0, tube * std::sin(b)));
            }
        }
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < m; ++j) {
                int i2 = (i + 1) % n, j2 = (j + 1) % m;
                // Vertex (i, j) sits at i * m + j, as pushed above; both indices wrap, joining the
                // last segments to the first.
                quadFaces(idx, i * m + j, i2 * m + j, i2 * m + j2, i * m + j2);
            }
    }
}

}  // namespace sky
