#pragma once
// Geometry as the renderer uploads it: positions, normals, an 8-bit colour
// per vertex and texture coordinates. Front faces wind clockwise as seen
// from outside (the left-handed convention), so for every triangle a, b, c
// Cross(b - a, c - a) points out of the surface.
#include <cstdint>
#include <vector>

#include "shared/Vector3.h"

namespace sky {

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
    std::uint8_t r, g, b, a;
    float u, v;
};
static_assert(sizeof(MeshVertex) == 36);

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles

    bool empty() const { return indices.empty(); }
    void clear() {
        vertices.clear();
        indices.clear();
    }
    // Axis-aligned bounds of the vertices (zero when empty).
    void bounds(Vector3& min, Vector3& max) const;
    // Appends `other` (indices shifted).
    void append(const MeshData& other);
};

}  // namespace sky
