#pragma once
// The mesh recipes scene files name on a MeshRenderer, built in code. Sizes
// are the renderer's `size` (metres); `params` and `colors` per recipe:
//
//   box        size = the box                                   colors: -
//   plane      size.x by size.z, facing up; params [cells]
//   quad       size.x by size.y, standing, facing -z
//   cylinder   diameter size.x (x) and size.z (z), height size.y; params [segments = 16]
//   cone       base diameter size.x / size.z, height size.y, tip up; params [segments = 16]
//   sphere     diameters size; params [segments = 16]
//   capsule    diameter size.x, height size.y; params [segments = 16]
//   torus      a ring standing in the xy plane (a ring to fly through): outer
//              width size.x, height size.y, tube size.z; params [segments = 32, tube segments = 10]
//   wedge      a ramp over the box size: high at -z, down to nothing at +z
//   terrain    the object's corner at its origin, spanning size.x by size.z,
//              heights 0 to size.y. With a TerrainCollider on the same object
//              its heights are drawn (what you see is what you hit); else
//              params [resolution = 65, seed = 1, hill count = 4] make hills
//              like the collider's "hills". colors [shore, grass, rock, snow]
//   aircraft   a light aeroplane, nose along +z, wingspan size.x, height
//              size.y, length size.z; params [propeller = 1 (0: spinner only,
//              for a separate spinning "propeller"), low wing = 0 (1: low wing),
//              undercarriage = 1 (0: none, for an aeroplane whose gear is a
//              model of its own that retracts)]
//              colors [fuselage, wings, tail, propeller, canopy, undercarriage]
//   propeller  blades turning in the xy plane, diameter size.x, depth size.z;
//              params [blades = 2]; colors [blades, spinner]
//   wheel      axle along x: width size.x, diameter size.y; colors [tyre, hub]
//
// Vertex colours come from `colors` (white where a recipe has no parts);
// the renderer multiplies them by the MeshRenderer's `color`.
//
// A box or plane textured "@runway" gets runway markings along z (edge
// lines, centre-line dashes every 50 m, threshold bars and aiming points).
// Other looks the renderer draws without a picture: "@water" (ripples, sky
// reflection, sun glitter), "@stripes", "@arrows" (chevrons that scroll with
// the texture offset), "@checker", "@fire" (unlit, flickering: explosions,
// flames) and "@glow" (unlit).
#include <string>
#include <vector>

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshData.h"
#include "shared/Color.h"
#include "shared/Vector3.h"

namespace sky {

struct RecipeRequest {
    std::string mesh;
    Vector3 size{1, 1, 1};
    std::vector<float> params;
    std::vector<Color> colors;
    // "@runway" on a box or a plane: the markings are built into the top face,
    // on `paintBase` asphalt (the renderer's colour); the mesh is then drawn untinted.
    bool runwayPaint = false;
    Color paintBase = Color::white();
    // Terrain only: heights (fractions of size.y) from a collider, row by row along z.
    const std::vector<float>* heights = nullptr;
    int heightResolution = 0;
};

class MeshRecipes {
public:
    // False (and an empty mesh) for an unknown recipe.
    static bool build(const RecipeRequest& request, MeshData& out);
    // A far silhouette may sit this far inside the true one (pixels): about
    // half a pixel (a little more where a curved quad's triangles sink below
    // its centre), a coarser mesh changes only the edge pixels it crosses.
    static constexpr float kEdgeShiftPixels = 0.5f;
    // The same shape with fewer segments around its round parts, as few as
    // keep the outline within kEdgeShiftPixels while the mesh's bounding
    // radius covers at most `radiusPixels` on screen. False when the recipe
    // has no round parts or is already that coarse.
    static bool coarser(const RecipeRequest& request, float radiusPixels, RecipeRequest& out);
    // Segments around a circle `radiusPixels` across on screen for that accuracy.
    static int segmentsFor(float radiusPixels);
    // The runway markings over a top face of `length` metres (u across, v along).
    static std::vector<MeshBuilder::PaintArea> runwayMarkings(float length);
    // Hills as the terrain collider makes them, for a terrain without one.
    static void hills(int resolution, Vector3 size, int seed, float hillCount, std::vector<float>& out);
};

}  // namespace sky
