#pragma once
// A coarser level of a terrain's height grid, for ground far enough off that
// it lies in a thin band on screen: there each of the grid's triangles is a
// sliver a pixel or less tall, and a software rasteriser shades whole 4 x 4
// blocks of pixels for each sliver that touches them, so the band costs
// many times its pixels.
//
// The grid is cut into square blocks of cells. A block's coarse level takes
// every second grid line inside it, but keeps every vertex along its own
// border: any mix of full and coarse blocks meets edge to edge, with no
// crack between them. The coarse triangles use the grid's own vertices (no
// new ones), so colours and normals stay the ground's. Each block knows how
// far (in height) its coarse surface strays from the full one, so a view
// can take it only where that is under a pixel.
#include <cstdint>
#include <vector>

#include "engine/render/MeshData.h"

namespace sky {

class TerrainLod {
public:
    // Cells a block has a side (the last row and column of blocks may be narrower).
    static constexpr int kBlockCells = 8;

    struct Block {
        int i0 = 0, j0 = 0, i1 = 0, j1 = 0;  // its cells: [i0, i1) along x, [j0, j1) along z
        // Triangles over the grid's vertices (vertex j * nx + i); empty when
        // the block is too narrow to have a coarser level.
        std::vector<std::uint32_t> coarse;
        // The largest height difference between the coarse and the full
        // surface anywhere over the block (mesh units).
        float error = 0;
    };

    // The blocks of a height grid as MeshBuilder::heightField lays it out
    // (nx * nz vertices row by row along x, two triangles a cell in the same
    // order). False, with no blocks, for a mesh that is not such a grid.
    static bool build(const MeshData& grid, std::vector<Block>& blocks);
    // The grid's vertices along x and z, if `grid` is one (both 0 if not).
    static void gridSize(const MeshData& grid, int& nx, int& nz);
    // The largest height difference between two triangle lists over the same
    // vertices, where they overlap (both seen from above).
    // The lowest and highest height of a triangle list over the rectangle
    // [x0, x1] x [z0, z1] seen from above; false if none of it lies there.
    static bool heightRange(const std::vector<MeshVertex>& vertices, const std::uint32_t* tris,
                            std::size_t count, float x0, float z0, float x1, float z1, float& lowest,
                            float& highest);
    static float largestDifference(const std::vector<MeshVertex>& vertices, const std::uint32_t* a,
                                   std::size_t aCount, const std::uint32_t* b, std::size_t bCount);
};

}  // namespace sky
