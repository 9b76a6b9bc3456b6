#pragma once
// Draws the 3D scene through each enabled camera, in depth order: the sun's
// shadow map, the sky, opaque meshes near to far over it, then blended
// meshes and the effects (trails, lines, world-space texts, the sun's disc).
// A view deeper than one depth range holds (a far plane a million metres
// out) goes through that order twice, the far range first. Cameras a later
// one paints over (every camera fills the screen) are not drawn.
//
// Shadows follow the quality level and the shadow switch: level 2 (high)
// every caster in the first 120 m of the view, edges smoothed; level 1
// (medium) only the things that move (aeroplanes, vehicles) in the first
// 80 m; level 0 none. Hard shadows from a 1024 x 1024 map on a GPU; on a
// software rasteriser the casters flattened onto the ground instead (see
// ProjectedShadows), which costs a fraction of the map's pixels.
//
// Meshes come from MeshRenderer recipes and are shared by every renderer
// with the same recipe inputs. Renderers that stay put are merged, per look
// (pattern, picture), layer and 256 m cell, into static batches: one draw
// each. A renderer that moves, changes colour or switches leaves its batch
// and draws alone until it has been still for a while. Bodies driven by
// physics always draw alone, placed between their last two fixed steps.
//
// The ground under batched solid boxes it stands in (runways, aprons,
// hangars) is cut out of the terrain's batch (see GroundCut); such a box's
// batch is then drawn at any distance its layer's ground is.
//
// Round recipes (spheres, rings, cylinders, cones, capsules) also get a
// coarser mesh at load, with as few segments as keep the outline within half
// a pixel at kCoarseBelowPixels; a renderer or batch covering fewer pixels
// than that draws it (distant rings, cloud puffs, lamp glows).
#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/GpuMesh.h"
#include "engine/render/GpuTexture.h"
#include "engine/render/GroundCut.h"
#include "engine/render/MeshData.h"
#include "engine/render/ProjectedShadows.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TerrainLod.h"
#include "shared/Color.h"
#include "shared/Matrix4x4.h"
#include "shared/Vector4.h"

namespace sky {

class MeshRenderer;
class Camera;
class Light;
class TrailRenderer;
class LineRenderer;
class ParticleSystem;
class WorldText;
class Rigidbody;
class Transform;
class GlyphAtlas;
class GlyphTexture;
class PictureCache;
class FarGround;

struct SceneStats {
    int drawCalls = 0;
    int triangles = 0;
    int batches = 0;       // static batches drawn
    int loneMeshes = 0;    // renderers drawn on their own
    int shadowCasters = 0;
};

class SceneRenderer {
public:
    SceneRenderer(GlyphAtlas& glyphs, GlyphTexture& glyphTexture, PictureCache& pictures);
    ~SceneRenderer();

    bool init(std::string& error);
    // Draws every camera into the current framebuffer; with no camera, a plain sky colour.
    void draw(int width, int height);
    // A new scene: forget everything kept about the old one.
    void reset();

    const SceneStats& stats() const { return stats_; }
    enum class ShadowMethod { Map, Projected };
    void setShadowMethod(ShadowMethod m) { shadowMethod_ = m; }
    ShadowMethod shadowMethod() const { return shadowMethod_; }
    // Shadow map side in pixels for a quality level (0 means no shadows).
    static int shadowMapSize(int qualityLevel);
    // Far/near ratios above this draw in two depth ranges (up to it a 24-bit
    // depth buffer still separates a runway from the ground below).
    static constexpr float kMaxLinearDepthRatio = 30000.0f;
    // Where a view too deep for one range is cut (metres; see depthRanges).
    static constexpr float kDepthSplit = 200.0f;
    // The distance a perspective view from `nearPlane` to `farPlane` is cut
    // at into a far and a near depth range; 0 when one range holds it.
    static float depthSplit(float nearPlane, float farPlane);
    // Of cameras in drawing order, the first whose picture shows: the last
    // that clears the colour (0 when none does).
    static std::size_t firstSeenCamera(const std::vector<const Camera*>& cameras);
    // Static batches larger than this (metres across) are drawn in chunks this big.
    static constexpr float kChunk = 512.0f;
    // ...and each chunk holds about this many triangles at least.
    static constexpr float kChunkTriangles = 512.0f;

    // A stretch of a batch's index list, its triangles inside a box. A large
    // chunk (terrain) is cut into a grid of such parts, row by row, so a
    // view that sees only some of it (the nearer depth range sees 200 m of a
    // 6 km chunk; the edges of the screen cut off its sides) sends only
    // those: a software rasteriser shades and clips every vertex it is
    // given, whether it lands on the screen or not.
    struct Part {
        std::size_t first = 0, count = 0;
        Vector3 min, max;
    };
    // Reorders the triangles of indices[first, first + count) into parts of a
    // grid over their xz extent, about `perPart` triangles each, appended to
    // `parts` in the order of the index list (by rows along z, then x).
    static void cutIntoParts(const std::vector<MeshVertex>& vertices, std::vector<std::uint32_t>& indices,
                             std::size_t first, std::size_t count, std::size_t perPart, std::vector<Part>& parts);
    // Of parts[0, n), the index stretches to draw for a view with these
    // clip planes: the parts whose boxes reach into it, neighbours in the
    // index list joined into one stretch. Writes at most n (first, count)
    // pairs to `runs`; returns how many. A part wholly farther than `reach`
    // from `eye` is out of the view too (see viewReach).
    static int visibleRuns(const Part* parts, int n, const Vector4* planes, Vector3 eye, float reach,
                           std::pair<std::size_t, std::size_t>* runs);
    // A view's six clip planes (normals pointing inwards) from its view-projection matrix.
    static void clipPlanes(const Matrix4x4& viewProj, Vector4* planes);
    // How far from the eye a point in a perspective view can lie: the far
    // plane's corners. A box wholly beyond it is out of view even where it
    // passes the six plane tests (they pass a box off a corner of the view:
    // a 6 km terrain chunk 2 km off beside the nearer range's 200 m).
    // Infinite for any other projection.
    static float viewReach(const Matrix4x4& proj, float farPlane);
    // Chunks with at least four times this many triangles are drawn by parts of about this many.
    static constexpr std::size_t kPartTriangles = 32;

    // The terrain pieces together: the box they fill, the sum of their
    // footprints (equal to the box's when they tile it without a hole a ray
    // could fall through) and their layers.
    struct Ground {
        Vector3 min, max;
        float area = 0;
        int layers = 0;
        bool any = false;
    };
    // Whether a ray from `eye` along `direction` surely meets that ground
    // nearer than `farPlane` (a depth along `forward`). The sky is not drawn
    // where it does: the ground will cover those pixels.
    static bool rayMeetsGround(const Ground& g, Vector3 eye, Vector3 forward, float farPlane, Vector3 direction);
    // The sky: a grid of cells across the screen, those looking above the
    // ground band drawn (the band: how far below the horizon it fades into
    // the ground colour, as the sine of the angle).
    static constexpr int kSkyCols = 12, kSkyRows = 24;  // rows close enough for the gradient near the horizon
    static constexpr float kGroundBand = 1.0f / 6.0f;
    // Which cells (row by row from the bottom) a view whose camera turn's
    // inverse view-projection is `inverse` draws: those where some pixel
    // looks above the ground band and, if `ground` (it is drawn out to the
    // far plane), the ground may not cover.
    static void skyCells(const Matrix4x4& inverse, bool ground, const Ground& g, Vector3 eye, Vector3 forward,
                         float farPlane, std::array<bool, kSkyCols * kSkyRows>& draw);

    // A bounding radius under this many pixels on screen draws the coarse
    // mesh: there a sphere needs 12 segments, a ring 13 around and 6 round
    // its tube, where near ones have 16 and 32 x 12. (Measured on the
    // gameplay frame: 12 pays more than 5, 8, 16 or 24.)
    static constexpr float kCoarseBelowPixels = 12.0f;
    // The radius in pixels of a sphere `depth` metres ahead (along the view)
    // in a perspective view `viewportHeight` pixels high, `fovDegrees` tall.
    static float pixelRadius(float radius, float depth, int viewportHeight, float fovDegrees);
    // Whether such a sphere draws its coarse mesh: one that reaches the
    // camera's plane never does.
    static bool drawsCoarse(float radius, float depth, int viewportHeight, float fovDegrees);

private:
    struct MeshEntry {
        MeshData data;
        GpuMesh gpu;
        Vector3 centre;
        float radius = 0;
        Vector3 min, max;  // local bounds
        // Its triangles as a shadow caster (see ProjectedShadows), worked out
        // the first time it casts; when only some parts are closed, the mesh
        // with its triangles in that order.
        ProjectedShadows::Caster caster;
        GpuMesh casterGpu;
        bool casterReady = false;
        std::unique_ptr<MeshEntry> coarse;  // fewer segments, for a few pixels on screen; null if none
        std::vector<TerrainLod::Block> lod;  // a terrain grid's coarser level, by block; empty if none
    };
    struct GroupKey {
        int pattern = 0;
        const GpuTexture* texture = nullptr;
        int layer = 0;
        int cellX = 0, cellZ = 0;
        bool cast = true, receive = true;
        bool operator<(const GroupKey& o) const;
    };
    struct Item {
        std::uint64_t seen = 0;
        // The recipe inputs the mesh was built from.
        std::string mesh;
        Vector3 size;
        std::vector<float> params;
        std::vector<Color> colors;
        std::uint64_t heightsSignature = 0;
        bool baked = false;  // runway paint built into the mesh, in this colour
        Color bakedColor;
        std::shared_ptr<MeshEntry> entry;
        // Placement and look.
        std::uint64_t placeSignature = ~0ull;
        Matrix4x4 model, normal;
        Vector3 centre;
        float radius = 0;
        Vector3 worldMin, worldMax;
        Color tint;
        int pattern = 0;
        std::string textureName;
        const GpuTexture* texture = nullptr;
        Vector4 uv{1, 1, 0, 0};
        int layer = 0;
        bool cast = true, receive = true;
        const Rigidbody* body = nullptr;
        // Batching.
        int stillFrames = 0;
        int churn = 0;  // how often it left a batch; slows re-entry
        bool inGroup = false;
        GroupKey group;
        bool blended = false;
    };
    // A large batch (terrain) is cut into square chunks of its triangles,
    // each culled and shadowed on its own.
    struct Chunk {
        std::size_t first = 0, count = 0;  // index range in the group's mesh
        Vector3 centre;
        float radius = 0;
        Vector3 min, max;  // world bounds
        std::size_t firstPart = 0, partCount = 0;  // in the group's parts; none: drawn whole
    };
    struct Group {
        std::vector<const MeshRenderer*> members;
        GpuMesh gpu;
        MeshData merged;
        std::vector<Chunk> chunks;
        std::vector<Part> parts;
        Vector3 centre;
        float radius = 0;
        bool dirty = true;
        bool hasGround = false;    // a terrain member: cut under the boxes that hide it
        bool hidesGround = false;  // a member hides cut ground: drawn at any distance the ground is
        // The batch with its members' coarse meshes, for when the largest
        // of those (coarseRadius, world) is a few pixels; none when 0.
        GpuMesh coarseGpu;
        std::vector<Chunk> coarseChunks;
        std::vector<Part> coarseParts;
        float coarseRadius = 0;
        // Projected shadows of the members, flattened for `shadowSun`.
        GpuMesh shadow;
        Vector3 shadowSun;
        bool shadowStale = true;
        std::uint64_t shadowFrame = 0;  // when some member found no ground: try again later
        // A terrain batch as the farther depth range draws it; null: by its chunks.
        std::unique_ptr<FarGround> far;
    };
    struct Sun {
        Vector3 direction{0.3f, -0.8f, 0.5f};
        Vector3 color{1, 1, 1};
        bool shadows = true;
    };
    struct PointLight {
        Vector3 position;
        float range;
        Vector3 color;
    };
    struct View {
        bool holdsFarPlane = true;  // the camera's far plane is this range's (the sun's disc sits there)
        Matrix4x4 view, proj, viewProj;
        Vector3 position, forward;
        float farPlane = 1000, nearPlane = 0.3f;
        Vector4 planes[6];
        float reach = 1e30f;  // see viewReach
        const Camera* camera = nullptr;
        int height = 0;         // viewport pixels
        float fov = 0;          // vertical degrees; 0 for an orthographic view (always full detail)
        bool farRange = false;  // the farther of two depth ranges: terrain batches as their FarGround
    };

    void collect();
    void refreshItem(const MeshRenderer& r, Item& it);
    std::shared_ptr<MeshEntry> meshFor(const MeshRenderer& r, Item& it);
    void placeItem(const MeshRenderer& r, Item& it);
    void leaveGroup(const MeshRenderer* r, Item& it);
    void rebuildGroups();
    // Batched solid boxes that hide the ground inside them (see GroundCut),
    // by layer; flags the batches holding one.
    struct Hider {
        int layer;
        GroundCut::Box box;
        bool operator==(const Hider& o) const;
        bool operator<(const Hider& o) const;
    };
    void findHiders(std::vector<Hider>& out);
    std::vector<Hider> hiders_, hidersNow_;
    std::vector<GroundCut::Box> cutBoxes_;
    // Returns the triangles the members had before the ground was cut.
    std::size_t mergeMembers(Group& g, bool coarse, Vector3& mn, Vector3& mx);
    // The terrains the last full merge put in, where their vertices went;
    // `mergedOthers_`: it put in something else too.
    struct MergedGround {
        std::uint32_t firstVertex, endVertex;
        const MeshEntry* entry;
        Matrix4x4 model;
    };
    std::vector<MergedGround> mergedGround_;
    bool mergedOthers_ = false;
    void buildFarGround(Group& g);
    // Cuts `merged` (its indices reordered) into chunks and their parts.
    // The chunks are sized for `triangles` (the uncut count: cutting the
    // ground must not move the chunks, whose culling is by their spheres).
    void cutIntoChunks(MeshData& merged, std::vector<Chunk>& chunks, std::vector<Part>& parts, Vector3 mn, Vector3 mx,
                       std::size_t triangles);
    static bool broadSlab(const Item& it);
    void setupView(const Camera& cam, int width, int height, View& v) const;
    static void setPlanes(View& v);
    // The camera's view in depth ranges, the farthest first (one or two); returns how many.
    int depthRanges(const Camera& cam, const View& whole, int width, int height, View* out) const;
    void drawRange(const View& v, bool sky);
    // `anyDistance`: not culled by the camera's distance for the layer.
    bool visible(const View& v, Vector3 centre, float radius, int layer, bool anyDistance = false) const;
    // Whether a sphere reaches inside the view's six planes (no layer or distance culling).
    static bool sphereInPlanes(const View& v, Vector3 centre, float radius);
    // Whether a world box reaches into the view (sharper than its sphere for long, flat pieces).
    static bool boxInView(const View& v, Vector3 mn, Vector3 mx);
    // An opaque piece's place in the drawing order: its tier (earlier tiers
    // draw first) and its distance from the camera.
    static std::pair<int, float> opaqueOrder(const View& v, int material, Vector3 mn, Vector3 mx);
    void renderShadows(const View& v);
    void placeShadowBox(const View& v, int level);
    void drawProjectedShadows(const View& v);
    void flattenGroupShadow(Group& g);
    static const ProjectedShadows::Caster& casterOf(MeshEntry& e);
    void drawSky(const View& v);
    void drawMeshes(const View& v, bool blendedPass);
    void drawFarGround(const View& v, Group& g, const GroupKey& key);
    void bindLook(int pattern, const GpuTexture* tex, const Vector4& uv, Color tint, bool receive);
    // Plain, paint or water; also the order of cost, cheapest first.
    static int materialOf(int pattern, const GpuTexture* tex);
    void pickLights(Vector3 centre, float radius);
    void setFrameUniforms(const View& v);
    void drawEffects(const View& v);

    GlyphAtlas& glyphs_;
    GlyphTexture& glyphTexture_;
    PictureCache& pictures_;
    // Lit programs by material (plain, paint, water) and shadows, built the
    // first time a draw needs one.
    enum Material { kPlain = 0, kPaint = 1, kWater = 2 };
    static constexpr int kGlowPattern = 7;  // "@glow"
    struct LitUniforms {
        int viewProj, model, normalMat, shadowMat, tint, uvTransform, sunDir, sunColor, skyAmbient,
            groundAmbient, cameraPos, fogColor, fogDensity, skyZenith, pattern, useTexture, shadowBias,
            pointCount, pointPos, pointColor, time, unlit;
    };
    struct LitProgram {
        ShaderProgram program;
        LitUniforms u{};
        bool tried = false;
        std::uint64_t viewStamp = 0;  // the view whose uniforms it holds
    };
    LitProgram lit_[3][2];
    const LitProgram* current_ = nullptr;
    const View* view_ = nullptr;
    std::uint64_t viewStamp_ = 0;
    LitProgram* litFor(int material, bool shadows);
    void useLit(int material, bool shadows);
    ShaderProgram fx_;
    bool fxTried_ = false, depthTried_ = false;
    const ShaderProgram* fxProgram();
    ShaderProgram depth_, sky_;
    Ground groundCover_;
    std::array<bool, kSkyCols * kSkyRows> skyDraw_{};
    // Whether this camera draws the terrain all the way to its far plane.
    bool groundDrawnOut(const View& v) const;
    MeshData skyCells_;
    GpuMesh skyMesh_;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    int shadowFilter_ = 0;
    Matrix4x4 shadowMat_ = Matrix4x4::identity();
    Matrix4x4 shadowRot_ = Matrix4x4::identity();  // world to the sun's view
    Vector3 shadowBox_;                              // centre of the shadowed box, in the sun's view
    float shadowRadius_ = 0;
    // Where this frame's shadow casters are, across the sun's view (receivers
    // elsewhere cannot be in shadow), and the map texels they covered last
    // frame (only those need clearing).
    Vector2 castersMin_, castersMax_;
    int dirtyTexels_[4] = {0, 0, 0, 0};  // x0, y0, x1, y1; empty when x1 <= x0
    bool fullClear_ = true;
    bool shadowReceiver(Vector3 centre, float radius) const;
    struct Caster {
        const GpuMesh* mesh;
        std::size_t first, count;
        const Matrix4x4* model;  // null: already in world space
    };
    std::vector<Caster> casters_;
    struct Draw {
        int cost;  // the tier: dearer pixels draw later, when more of them fail the depth test
        float distance;
        const GroupKey* key;
        Group* group;
        const Chunk* chunk;
        const Item* item;
        bool coarse;
    };
    std::vector<Draw> draws_;
    std::vector<std::pair<std::size_t, std::size_t>> runs_;  // a chunk's stretches to draw
    float texel_ = 0;  // metres per shadow map texel
    // Whether a sphere overlaps the shadowed box (things outside skip the shadow lookups).
    bool inShadowBox(Vector3 centre, float radius) const;
    bool shadowsOn_ = false;
    ShadowMethod shadowMethod_ = ShadowMethod::Map;
    ProjectedShadows projected_;
    std::vector<ProjectedShadows::Flat> flats_;

    std::uint64_t frame_ = 0;
    std::unordered_map<const MeshRenderer*, Item> items_;
    std::unordered_map<std::string, std::weak_ptr<MeshEntry>> meshes_;
    std::map<GroupKey, Group> groups_;
    std::vector<const MeshRenderer*> live_, lone_, blended_;
    std::vector<const Camera*> cameras_;
    std::vector<const TrailRenderer*> trails_;
    std::vector<const LineRenderer*> lines_;
    std::vector<const ParticleSystem*> particles_;
    std::vector<const WorldText*> texts_;
    std::vector<PointLight> points_;
    std::array<int, 4> picked_{};
    int pickedCount_ = 0;
    Sun sun_;
    Color zenith_{0.22f, 0.45f, 0.82f}, horizon_{0.70f, 0.82f, 0.93f}, ground_{0.42f, 0.45f, 0.42f};
    float fogDensity_ = 0;
    float time_ = 0;
    float alpha_ = 1;  // between the last two fixed steps
    SceneStats stats_;
    std::string scratchKey_;

    // Effects: one dynamic stream per frame.
    struct FxVertex {
        float x, y, z;
        std::uint8_t rgba[4];
        float u, v;
        float mode;  // 0 solid, 1 glyph, 2 smoke
    };
    std::vector<FxVertex> fx_verts_;
    unsigned fxVao_ = 0, fxVbo_ = 0;
    std::size_t fxCapacity_ = 0;
    std::uint64_t fxStreamFrame_ = ~0ull;  // the frame the stream was last filled in
    struct TextCache;
    std::unique_ptr<TextCache> textCache_;
};

}  // namespace sky
