#pragma once
// Draws the 3D scene through each enabled camera, in depth order: sky
// gradient, the sun's shadow map (when the quality level and the shadow
// switch allow), opaque meshes, then blended ones and the effects (trails,
// lines, world-space texts).
//
// Meshes come from MeshRenderer recipes and are shared by every renderer
// with the same recipe inputs. Renderers that stay put are merged, per look
// (pattern, picture), layer and 256 m cell, into static batches: one draw
// each. A renderer that moves, changes colour or switches leaves its batch
// and draws alone until it has been still for a while. Bodies driven by
// physics always draw alone, placed between their last two fixed steps.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GpuMesh.h"
#include "engine/render/GpuTexture.h"
#include "engine/render/MeshData.h"
#include "engine/render/ShaderProgram.h"
#include "shared/Color.h"
#include "shared/Matrix4x4.h"
#include "shared/Vector4.h"

namespace sky {

class MeshRenderer;
class Camera;
class Light;
class TrailRenderer;
class LineRenderer;
class WorldText;
class Rigidbody;
class Transform;
class GlyphAtlas;
class PictureCache;

struct SceneStats {
    int drawCalls = 0;
    int triangles = 0;
    int batches = 0;       // static batches drawn
    int loneMeshes = 0;    // renderers drawn on their own
    int shadowCasters = 0;
};

class SceneRenderer {
public:
    SceneRenderer(GlyphAtlas& glyphs, PictureCache& pictures);
    ~SceneRenderer();

    bool init(std::string& error);
    // Draws every camera into the current framebuffer; with no camera, a plain sky colour.
    void draw(int width, int height);
    // A new scene: forget everything kept about the old one.
    void reset();

    const SceneStats& stats() const { return stats_; }
    // Shadow map side in pixels for a quality level (0 means no shadows).
    static int shadowMapSize(int qualityLevel);

private:
    struct MeshEntry {
        MeshData data;
        GpuMesh gpu;
        Vector3 centre;
        float radius = 0;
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
        std::shared_ptr<MeshEntry> entry;
        // Placement and look.
        std::uint64_t placeSignature = ~0ull;
        Matrix4x4 model, normal;
        Vector3 centre;
        float radius = 0;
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
    struct Group {
        std::vector<const MeshRenderer*> members;
        GpuMesh gpu;
        MeshData merged;
        Vector3 centre;
        float radius = 0;
        bool dirty = true;
        std::size_t triangles = 0;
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
        Matrix4x4 view, proj, viewProj;
        Vector3 position, forward;
        float farPlane = 1000, nearPlane = 0.3f;
        Vector4 planes[6];
        const Camera* camera = nullptr;
    };

    void collect();
    void refreshItem(const MeshRenderer& r, Item& it);
    std::shared_ptr<MeshEntry> meshFor(const MeshRenderer& r, Item& it);
    void placeItem(const MeshRenderer& r, Item& it);
    void leaveGroup(const MeshRenderer* r, Item& it);
    void rebuildGroups();
    void setupView(const Camera& cam, int width, int height, View& v) const;
    bool visible(const View& v, Vector3 centre, float radius, int layer) const;
    void renderShadows(const View& v);
    void drawSky(const View& v);
    void drawMeshes(const View& v, bool blendedPass);
    void bindLook(int pattern, const GpuTexture* tex, const Vector4& uv, Color tint);
    void pickLights(Vector3 centre, float radius);
    void setFrameUniforms(const View& v);
    void drawEffects(const View& v);

    GlyphAtlas& glyphs_;
    PictureCache& pictures_;
    ShaderProgram lit_, depth_, sky_, fx_;
    struct LitUniforms {
        int viewProj, model, normalMat, shadowMat, tint, uvTransform, sunDir, sunColor, skyAmbient, groundAmbient,
            cameraPos, fogColor, fogDensity, skyZenith, pattern, useTexture, shadows, shadowTexel, pointCount,
            pointPos, pointColor, time, logDepth;
    } u_{};
    unsigned emptyVao_ = 0;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    Matrix4x4 shadowMat_ = Matrix4x4::identity();
    bool shadowsOn_ = false;

    std::uint64_t frame_ = 0;
    std::unordered_map<const MeshRenderer*, Item> items_;
    std::unordered_map<std::string, std::weak_ptr<MeshEntry>> meshes_;
    std::map<GroupKey, Group> groups_;
    std::vector<const MeshRenderer*> live_, lone_, blended_;
    std::vector<const Camera*> cameras_;
    std::vector<const TrailRenderer*> trails_;
    std::vector<const LineRenderer*> lines_;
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
    struct TextCache;
    std::unique_ptr<TextCache> textCache_;
};

}  // namespace sky
