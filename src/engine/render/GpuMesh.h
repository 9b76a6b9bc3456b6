#pragma once
// Geometry on the GPU in the MeshVertex layout: attribute 0 position,
// 1 normal, 2 colour (normalised bytes), 3 texture coordinates.
#include <cstddef>
#include <cstdint>

namespace sky {

struct MeshData;

class GpuMesh {
public:
    GpuMesh() = default;
    ~GpuMesh() { destroy(); }
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // `dynamic` for meshes rewritten often (trails, particles, batches).
    void upload(const MeshData& mesh, bool dynamic = false);
    void draw() const;
    // A sub-range of the index list.
    void draw(std::size_t firstIndex, std::size_t count) const;
    void destroy();
    bool valid() const { return vao_ != 0 && count_ > 0; }
    std::size_t indexCount() const { return count_; }

private:
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::size_t count_ = 0;
    std::size_t vboCapacity_ = 0, iboCapacity_ = 0;  // bytes
};

}  // namespace sky
