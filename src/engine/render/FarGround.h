#pragma once
// A terrain batch as the far depth range draws it: block by block (see
// TerrainLod), each block either as the ground's own triangles (with the
// ground cut out under runways, as everywhere) or as its coarser level
// where that strays from the full surface by less than kMaxErrorPixels on
// screen. Blocks that reach in front of the range's near plane, where the
// nearer range takes over, stay full, so the two ranges meet on the same
// surface.
//
// The coarse level is not cut under runways: far off, what the cut saves is
// a few hidden pixels. A block near such a box goes coarse only if over the
// box's footprint its coarse surface stays inside the box, which then hides
// it as it hides the cut ground, and hides the cut's points on the block's
// edges, where the full neighbours meet the coarse block at a T.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/GpuMesh.h"
#include "engine/render/GroundCut.h"
#include "engine/render/MeshData.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TerrainLod.h"
#include "shared/Matrix4x4.h"
#include "shared/Vector3.h"

namespace sky {

class FarGround {
public:
    // The most a coarse block may stray from the full surface, in pixels.
    // (Measured on the take-off frame: 0.5 saves 0.4 M instructions, 1 saves
    // 1.4 M, 2 saves 2.7 M but moves hill tops by two pixels.)
    static constexpr float kMaxErrorPixels = 1.0f;

    // One terrain of the batch: its vertices in the merged mesh (its grid's
    // first, then those the ground cut added), the grid's blocks and where
    // the grid lies (model: the grid's own space to the world).
    struct Terrain {
        std::uint32_t firstVertex = 0, endVertex = 0;
        const std::vector<TerrainLod::Block>* blocks = nullptr;
        const MeshData* grid = nullptr;  // the grid in its own space
        Matrix4x4 model = Matrix4x4::identity();
    };
    // A block's full triangles come in quarters, culled each on its own as
    // the nearer range's parts are (see SceneRenderer::Part).
    static constexpr int kQuarterCells = TerrainLod::kBlockCells / 2;
    struct Block {
        Vector3 min, max;  // world bounds
        float error = 0;   // world units; < 0: no coarser level
        std::size_t fineFirst = 0, fineCount = 0, coarseFirst = 0, coarseCount = 0;
        SceneRenderer::Part quarters[4];  // within the full range; empty ones have no triangles
    };

    // From a batch's merged mesh (world space, the ground already cut by
    // `boxes`), whose every triangle belongs to one of `terrains`. False
    // (and empty) if some triangle does not, or a terrain is not a grid.
    bool build(const MeshData& merged, const std::vector<Terrain>& terrains,
               const std::vector<GroundCut::Box>& boxes);
    void clear();
    bool empty() const { return blocks_.empty(); }

    // Whether a view draws a block coarse: the block lies wholly beyond
    // `nearPlane` (a depth along `forward`) and its error, seen from `eye`
    // with `pixelsPerRadian`, is under kMaxErrorPixels.
    static bool drawsCoarse(const Block& b, Vector3 eye, Vector3 forward, float nearPlane,
                            float pixelsPerRadian);
    // The index stretches of the blocks such a view sees (see
    // SceneRenderer::visibleRuns), each as drawsCoarse picks; blocks farther
    // than `cullDistance` from the eye left out. At most 4 * blockCount() of them.
    int runs(const Vector4* planes, Vector3 eye, Vector3 forward, float reach, float nearPlane,
             float pixelsPerRadian, float cullDistance, std::pair<std::size_t, std::size_t>* out);
    std::size_t blockCount() const { return blocks_.size(); }
    const std::vector<Block>& blocks() const { return blocks_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const GpuMesh& gpu() const { return gpu_; }
    // Uploads the mesh (vertices as merged) for drawing.
    void upload(const MeshData& merged);

private:
    std::vector<Block> blocks_;
    std::vector<std::uint32_t> indices_;
    std::vector<SceneRenderer::Part> chosen_;  // this view's pick, one a block
    GpuMesh gpu_;
};

}  // namespace sky
