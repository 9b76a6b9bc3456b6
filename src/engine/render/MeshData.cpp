/*
 * Finds the axis-aligned box around a mesh's vertices and joins one mesh onto another by copying
 * its vertices and shifting its indices.
 */
#include "engine/render/MeshData.h"

#include <algorithm>

namespace sky {

void MeshData::bounds(Vector3& mn, Vector3& mx) const {
    if (vertices.empty()) {
        mn = mx = Vector3::zero();
        return;
    }
    mn = mx = {vertices[0].px, vertices[0].py, vertices[0].pz};
    for (const MeshVertex& v : vertices) {
        mn = {std::min(mn.x, v.px), std::min(mn.y, v.py), std::min(mn.z, v.pz)};
        mx = {std::max(mx.x, v.px), std::max(mx.y, v.py), std::max(mx.z, v.pz)};
    }
}

void MeshData::append(const MeshData& other) {
    // The old vertex count has to be taken before the insert: with 4 vertices present, the other
    // mesh's index 2 becomes 6.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    indices.reserve(indices.size() + other.indices.size());
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

}  // namespace sky
