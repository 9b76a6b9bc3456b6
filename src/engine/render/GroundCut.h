#pragma once
// Cuts away the ground that solid boxes standing in it hide from every view
// (a runway, a taxiway, an apron, a hangar): a software rasteriser pays for
// every hidden pixel the ground would still send through the depth test,
// about half what a shaded one costs, and a runway seen from its threshold
// fills half the screen.
//
// A piece of ground wholly inside a closed opaque box cannot be seen from
// outside it, so the triangles are cut along the box's sides (a little
// inside them, so the ground still meets the box's walls underneath with no
// gap) and the pieces inside dropped. The cut keeps the mesh watertight:
// a cut point on an edge is made once and shared by both triangles of that
// edge, and a triangle the cut does not reach gets the points on its edges
// too, so no T-junction can open a crack.
#include <cstddef>
#include <vector>

#include "engine/render/MeshData.h"
#include "shared/Vector3.h"

namespace sky {

class GroundCut {
public:
    // A box with sides along the world axes.
    struct Box {
        Vector3 min, max;
    };
    // How far inside a box's sides the cut runs (metres).
    static constexpr float kInset = 0.25f;
    // Boxes narrower than this across (metres) are left alone: what they
    // hide pays less than the triangles the cut adds.
    static constexpr float kSmallestSide = 20.0f;

    // Cuts the triangles of mesh.indices[first, end) (world space) by each
    // box in turn, dropping what lies inside one; new vertices are appended.
    // A box that hides nothing changes nothing. Returns the triangles dropped.
    static std::size_t apply(MeshData& mesh, std::size_t first, const std::vector<Box>& boxes);
};

}  // namespace sky
