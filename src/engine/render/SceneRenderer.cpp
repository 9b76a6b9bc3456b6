#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/FarGround.h"
#include "engine/render/GlApi.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/GlyphTexture.h"
#include "engine/render/MeshRecipes.h"
#include "engine/render/PictureCache.h"
#include "engine/render/SceneShaders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Light.h"
#include "engine/scene3d/LineRenderer.h"
#include "engine/scene3d/ParticleSystem.h"
#include "engine/scene3d/MeshRenderer.h"
#include "engine/scene3d/QualitySettings.h"
#include "engine/scene3d/TrailRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"

namespace sky {

namespace {

constexpr float kCell = 256.0f;          // metres per side of a static batch cell
constexpr int kMaxGroupVertices = 1 << 20;

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

int patternOf(const std::string& texture) {
    if (texture.empty() || texture[0] != '@') return 0;
    if (texture == "@runway") return 1;
    if (texture == "@water") return 2;
    if (texture == "@stripes") return 3;
    if (texture == "@arrows") return 4;
    if (texture == "@checker") return 5;
    if (texture == "@fire") return 6;
    if (texture == "@glow") return 7;
    return 0;
}

const TypeInfoBase* typeOf(const std::type_info& t) { return TypeRegistry::find(std::type_index(t)); }

// Sum over the chain of parents of each placement's version: it changes
// whenever anything that places the object changes (or it is re-parented).
std::uint64_t placementSignature(const Transform* t) {
    std::uint64_t s = 1469598103934665603ull;
    for (; t; t = t->parent()) {
        s ^= t->version() + 0x9e3779b97f4a7c15ull + reinterpret_cast<std::uintptr_t>(t);
        s *= 1099511628211ull;
    }
    return s;
}

float maxScale(const Matrix4x4& m) {
    const Vector3 x = m.MultiplyVector({1, 0, 0}), y = m.MultiplyVector({0, 1, 0}), z = m.MultiplyVector({0, 0, 1});
    return std::sqrt(std::max({x.sqrMagnitude(), y.sqrMagnitude(), z.sqrMagnitude()}));
}

Vector4 planeOf(const Matrix4x4& m, int row, float sign) {
    Vector4 p(m.at(3, 0) + sign * m.at(row, 0), m.at(3, 1) + sign * m.at(row, 1), m.at(3, 2) + sign * m.at(row, 2),
              m.at(3, 3) + sign * m.at(row, 3));
    const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return len > 0 ? Vector4(p.x / len, p.y / len, p.z / len, p.w / len) : p;
}

TextAlignX alignXOf(TextAnchor a) {
    const int i = static_cast<int>(a) % 3;
    return i == 0 ? TextAlignX::Left : i == 1 ? TextAlignX::Center : TextAlignX::Right;
}
TextAlignY alignYOf(TextAnchor a) {
    const int i = static_cast<int>(a) / 3;
    return i == 0 ? TextAlignY::Top : i == 1 ? TextAlignY::Middle : TextAlignY::Bottom;
}

}  // namespace

struct SceneRenderer::TextCache {
    struct Entry {
        std::string text;
        std::uint64_t generation = 0, seen = 0;
        TextLayoutResult layout;
    };
    std::unordered_map<const WorldText*, Entry> entries;
};

bool SceneRenderer::GroupKey::operator<(const GroupKey& o) const {
    if (pattern != o.pattern) return pattern < o.pattern;
    if (texture != o.texture) return texture < o.texture;
    if (layer != o.layer) return layer < o.layer;
    if (cellX != o.cellX) return cellX < o.cellX;
    if (cellZ != o.cellZ) return cellZ < o.cellZ;
    if (cast != o.cast) return cast < o.cast;
    return receive < o.receive;
}

SceneRenderer::SceneRenderer(GlyphAtlas& glyphs, GlyphTexture& glyphTexture, PictureCache& pictures)
    : glyphs_(glyphs), glyphTexture_(glyphTexture), pictures_(pictures), textCache_(std::make_unique<TextCache>()) {}

SceneRenderer::~SceneRenderer() {
    if (!gl::DeleteVertexArrays) return;
    if (fxVao_) gl::DeleteVertexArrays(1, &fxVao_);
    if (fxVbo_) gl::DeleteBuffers(1, &fxVbo_);
    if (shadowFbo_) gl::DeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) gl::DeleteTextures(1, &shadowTex_);
}

int SceneRenderer::shadowMapSize(int level) { return level <= 0 ? 0 : 1024; }

bool SceneRenderer::init(std::string& error) {
    using namespace shaders;
    // Programs a frame may not need (water, the shadow map) are built the
    // first time one is: each costs start-up time and a megabyte or two of
    // driver memory.
    if (!fxProgram()) {
        error = "the effects shader does not build on this GPU";
        return false;
    }
    // The plain program is the one nearly everything uses: build it now so a
    // broken driver shows at start-up, not halfway through a level.
    if (!litFor(kPlain, false)) {
        error = "the lit shader does not build on this GPU";
        return false;
    }
    if (!sky_.build("sky", kSkyVertex, kSkyFragment, error)) return false;
    skyCells_.indices.reserve(kSkyCols * kSkyRows * 6);
    for (int j = 0; j <= kSkyRows; ++j)
        for (int i = 0; i <= kSkyCols; ++i)
            skyCells_.vertices.push_back({-1.0f + 2.0f * i / kSkyCols, -1.0f + 2.0f * j / kSkyRows, 0, 0, 0, 1, 255, 255,
                                          255, 255, 0, 0});

    gl::GenVertexArrays(1, &fxVao_);
    gl::GenBuffers(1, &fxVbo_);
    gl::BindVertexArray(fxVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, fxVbo_);
    const GLsizei stride = sizeof(FxVertex);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FxVertex, x)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(FxVertex, rgba)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FxVertex, u)));
    gl::EnableVertexAttribArray(4);
    gl::VertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FxVertex, mode)));
    gl::BindVertexArray(0);
    fx_verts_.reserve(4096);
    return true;
}

const ShaderProgram* SceneRenderer::fxProgram() {
    if (!fxTried_) {
        fxTried_ = true;
        std::string error;
        if (fx_.build("effects", shaders::kFxVertex, shaders::kFxFragment, error)) {
            fx_.use();
            gl::Uniform1i(fx_.uniform("uGlyphs"), 1);
        } else {
            Log::error("renderer: " + error);
        }
    }
    return fx_.valid() ? &fx_ : nullptr;
}

void SceneRenderer::reset() {
    items_.clear();
    groups_.clear();
    textCache_->entries.clear();
    // Meshes are kept: the next scene often uses the same recipes.
}

// ---------------------------------------------------------------- gathering

std::shared_ptr<SceneRenderer::MeshEntry> SceneRenderer::meshFor(const MeshRenderer& r, Item& it) {
    RecipeRequest rq;
    rq.mesh = r.mesh;
    rq.size = r.size;
    rq.params = r.params;
    rq.colors = r.colors;
    rq.runwayPaint = it.baked;
    rq.paintBase = it.bakedColor;
    std::vector<float> heights;
    if (r.mesh == "terrain") {
        if (auto* tc = r.GetComponent<TerrainCollider>()) {
            tc->buildHeights(heights);
            rq.heights = &heights;
            rq.heightResolution = tc->resolution();
            rq.size = tc->size();
        }
    }
    // The key names everything the geometry depends on.
    scratchKey_ = r.mesh;
    auto add = [this](float f) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "|%.5g", static_cast<double>(f));
        scratchKey_ += buf;
    };
    add(rq.size.x), add(rq.size.y), add(rq.size.z);
    scratchKey_ += "|p";
    for (float p : rq.params) add(p);
    scratchKey_ += "|c";
    for (const Color& c : rq.colors) add(c.r), add(c.g), add(c.b), add(c.a);
    if (rq.runwayPaint) {
        scratchKey_ += "|runway";
        add(rq.paintBase.r), add(rq.paintBase.g), add(rq.paintBase.b), add(rq.paintBase.a);
    }
    if (rq.heights) {
        std::uint64_t h = 1469598103934665603ull;
        for (float v : heights) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
        scratchKey_ += "|h" + std::to_string(h);
    }
    if (auto found = meshes_[scratchKey_].lock()) return found;
    auto e = std::make_shared<MeshEntry>();
    if (!MeshRecipes::build(rq, e->data)) Log::warning("MeshRenderer on '" + r.gameObject()->path() + "': unknown recipe '" + r.mesh + "'");
    Vector3 mn, mx;
    e->data.bounds(mn, mx);
    e->centre = (mn + mx) * 0.5f;
    e->radius = (mx - mn).magnitude() * 0.5f;
    e->min = mn;
    e->max = mx;
    e->gpu.upload(e->data);
    if (r.mesh == "terrain") TerrainLod::build(e->data, e->lod);
    RecipeRequest fewer;
    if (MeshRecipes::coarser(rq, kCoarseBelowPixels, fewer)) {
        auto c = std::make_unique<MeshEntry>();
        MeshRecipes::build(fewer, c->data);
        if (c->data.indices.size() < e->data.indices.size()) {
            c->centre = e->centre, c->radius = e->radius, c->min = e->min, c->max = e->max;
            c->gpu.upload(c->data);
            e->coarse = std::move(c);
        }
    }
    meshes_[scratchKey_] = e;
    return e;
}

void SceneRenderer::leaveGroup(const MeshRenderer* r, Item& it) {
    if (!it.inGroup) return;
    auto g = groups_.find(it.group);
    if (g != groups_.end()) {
        std::erase(g->second.members, r);
        g->second.dirty = true;
    }
    it.inGroup = false;
    it.stillFrames = 0;
    ++it.churn;
}

void SceneRenderer::placeItem(const MeshRenderer& r, Item& it) {
    const Transform* t = r.transform();
    if (it.body) {
        // Drawn between the body's last two fixed steps, children riding along.
        const Transform* bt = it.body->transform();
        const Matrix4x4 bodyNow = Matrix4x4::TRS(it.body->interpolatedPosition(alpha_), it.body->interpolatedRotation(alpha_),
                                                 bt->lossyScale());
        it.model = t == bt ? bodyNow : bodyNow * bt->worldToLocalMatrix() * t->localToWorldMatrix();
    } else {
        it.model = t->localToWorldMatrix();
    }
    it.normal = it.model.inverse().transpose();
    if (it.entry) {
        it.centre = it.model.MultiplyPoint3x4(it.entry->centre);
        it.radius = it.entry->radius * maxScale(it.model);
        const Vector3 a = it.entry->min, b = it.entry->max;
        it.worldMin = Vector3(1e30f, 1e30f, 1e30f);
        it.worldMax = Vector3(-1e30f, -1e30f, -1e30f);
        for (int k = 0; k < 8; ++k) {
            const Vector3 p = it.model.MultiplyPoint3x4({k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z});
            it.worldMin = {std::min(it.worldMin.x, p.x), std::min(it.worldMin.y, p.y), std::min(it.worldMin.z, p.z)};
            it.worldMax = {std::max(it.worldMax.x, p.x), std::max(it.worldMax.y, p.y), std::max(it.worldMax.z, p.z)};
        }
    }
}

void SceneRenderer::refreshItem(const MeshRenderer& r, Item& it) {
    const MeshRenderer* key = &r;
    // Geometry.
    std::uint64_t heightsSig = 0;
    if (r.mesh == "terrain")
        if (auto* tc = r.GetComponent<TerrainCollider>()) {
            const Vector3 s = tc->size();
            heightsSig = static_cast<std::uint64_t>(tc->resolution()) * 1000003u + std::hash<std::string>{}(tc->recipe()) +
                         static_cast<std::uint64_t>(tc->seed()) * 7919u +
                         static_cast<std::uint64_t>(std::lround((s.x + 3 * s.y + 7 * s.z) * 16));
        }
    // Runway paint on a box or plane is built into the mesh (in the renderer's colour).
    const bool bake = r.texture == "@runway" && (r.mesh == "box" || r.mesh == "plane");
    if (!it.entry || it.mesh != r.mesh || it.size != r.size || it.params != r.params || it.colors != r.colors ||
        it.heightsSignature != heightsSig || it.baked != bake || (bake && it.bakedColor != r.color)) {
        leaveGroup(key, it);
        it.baked = bake;
        it.bakedColor = r.color;
        it.mesh = r.mesh;
        it.size = r.size;
        it.params = r.params;
        it.colors = r.colors;
        it.heightsSignature = heightsSig;
        it.entry = meshFor(r, it);
        it.placeSignature = ~0ull;
    }
    // Look.
    const int pattern = bake ? 0 : patternOf(r.texture);
    if (it.textureName != r.texture || it.pattern != pattern) {
        leaveGroup(key, it);
        it.textureName = r.texture;
        it.pattern = pattern;
        it.texture = !r.texture.empty() && r.texture[0] != '@' ? pictures_.byName(r.texture) : nullptr;
    }
    const Vector4 uv(r.mainTextureScale.x, r.mainTextureScale.y, r.mainTextureOffset.x, r.mainTextureOffset.y);
    const int layer = r.gameObject()->layer();
    const Color tint = bake ? Color::white() : r.color;
    if (it.tint != tint || !(it.uv.x == uv.x && it.uv.y == uv.y && it.uv.z == uv.z && it.uv.w == uv.w) ||
        it.layer != layer || it.cast != r.castShadows || it.receive != r.receiveShadows) {
        leaveGroup(key, it);
        // A look that keeps changing (water ripples, moving arrows) keeps it
        // out of batches: joining one for a frame costs the batch a rebuild.
        it.stillFrames = 0;
        it.tint = tint;
        it.uv = uv;
        it.layer = layer;
        it.cast = r.castShadows;
        it.receive = r.receiveShadows;
    }
    it.blended = it.tint.a < 0.999f;
    // Placement: a body driven by physics, or the transform chain.
    it.body = nullptr;
    for (const Transform* t = r.transform(); t; t = t->parent()) {
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled() && !rb->isKinematic()) {
            it.body = rb;
            break;
        }
    }
    const std::uint64_t sig = placementSignature(r.transform());
    if (it.body) {
        leaveGroup(key, it);
        placeItem(r, it);
        it.placeSignature = sig;
    } else if (sig != it.placeSignature) {
        if (it.placeSignature != ~0ull) leaveGroup(key, it);
        placeItem(r, it);
        it.placeSignature = sig;
    } else {
        ++it.stillFrames;
    }
    // Batching: still things join a batch at once the first time, and only
    // after a growing wait once they have shown they move.
    const int wait = std::min(600, it.churn * 60);
    if (!it.inGroup && !it.body && !it.blended && it.entry && !it.entry->data.empty() && it.stillFrames >= wait) {
        GroupKey k;
        k.pattern = it.pattern;
        k.texture = it.texture;
        k.layer = it.layer;
        k.cellX = static_cast<int>(std::floor(it.centre.x / kCell));
        k.cellZ = static_cast<int>(std::floor(it.centre.z / kCell));
        k.cast = it.cast;
        k.receive = it.receive;
        Group& g = groups_[k];
        g.members.push_back(key);
        g.dirty = true;
        it.inGroup = true;
        it.group = k;
    }
    if (!it.inGroup) (it.blended ? blended_ : lone_).push_back(key);
}

void SceneRenderer::collect() {
    ++frame_;
    static const TypeInfoBase* meshT = typeOf(typeid(MeshRenderer));
    static const TypeInfoBase* trailT = typeOf(typeid(TrailRenderer));
    static const TypeInfoBase* lineT = typeOf(typeid(LineRenderer));
    static const TypeInfoBase* particleT = typeOf(typeid(ParticleSystem));
    static const TypeInfoBase* textT = typeOf(typeid(WorldText));
    static const TypeInfoBase* lightT = typeOf(typeid(Light));
    live_.clear();
    lone_.clear();
    blended_.clear();
    trails_.clear();
    lines_.clear();
    particles_.clear();
    texts_.clear();
    points_.clear();
    bool haveSun = false;
    for (Scene* scene : SceneManager::get().loadedScenes())
        for (const auto& obj : scene->objects()) {
            const GameObject* g = obj.get();
            if (g->isDestroyed() || !g->activeInHierarchy()) continue;
            for (const auto& comp : g->components()) {
                const Component* c = comp.get();
                if (c->isDestroyed() || !c->enabled()) continue;
                const TypeInfoBase* t = c->typeInfo();
                if (t == meshT) live_.push_back(static_cast<const MeshRenderer*>(c));
                else if (t == trailT) trails_.push_back(static_cast<const TrailRenderer*>(c));
                else if (t == lineT) lines_.push_back(static_cast<const LineRenderer*>(c));
                else if (t == particleT) particles_.push_back(static_cast<const ParticleSystem*>(c));
                else if (t == textT) texts_.push_back(static_cast<const WorldText*>(c));
                else if (t == lightT) {
                    const auto* l = static_cast<const Light*>(c);
                    if (l->intensity <= 0) continue;
                    const Vector3 col(l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity);
                    if (l->type == Light::Type::Directional) {
                        if (haveSun) continue;
                        haveSun = true;
                        sun_.direction = c->transform()->forward().normalized();
                        sun_.color = col;
                        sun_.shadows = l->shadows == Light::Shadows::Hard;
                    } else {
                        points_.push_back({c->transform()->position(), l->range, col});
                    }
                }
            }
        }
    if (!haveSun) sun_ = Sun{Vector3(0.35f, -0.8f, 0.5f).normalized(), {1.0f, 0.96f, 0.88f}, true};

    flats_.clear();
    groundCover_ = {};
    for (const MeshRenderer* r : live_) {
        Item& it = items_[r];
        it.seen = frame_;
        refreshItem(*r, it);
        if (it.entry && it.mesh == "terrain") {
            Ground& g = groundCover_;
            g.min = g.any ? Vector3::Min(g.min, it.worldMin) : it.worldMin;
            g.max = g.any ? Vector3::Max(g.max, it.worldMax) : it.worldMax;
            g.area += (it.worldMax.x - it.worldMin.x) * (it.worldMax.z - it.worldMin.z);
            g.layers |= 1 << std::clamp(it.layer, 0, 31);
            g.any = true;
        }
        // Runways, aprons, decks: flat things shadows can fall on, collider or not.
        if (it.entry && it.receive && it.worldMax.y - it.worldMin.y < 2.0f &&
            std::min(it.worldMax.x - it.worldMin.x, it.worldMax.z - it.worldMin.z) > 3.0f)
            flats_.push_back({it.worldMin, it.worldMax});
    }
    for (auto it = items_.begin(); it != items_.end();) {
        if (it->second.seen != frame_) {
            leaveGroup(it->first, it->second);
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
    rebuildGroups();
}

namespace {

// A run of the index list holding one grid cell's triangles, and its bounds.
struct CellRun {
    std::size_t first = 0, count = 0;
    Vector3 min, max;
};

// Sorts the triangles of idx[first, end) into an nx by nz grid across x and
// z, by their centres (cells cw by cd from mn), and rewrites that range cell
// by cell; hands each cell that holds any to `out`, in order.
template <class Out>
void sortIntoCells(const std::vector<MeshVertex>& v, std::vector<std::uint32_t>& idx, std::size_t first,
                   std::size_t end, Vector3 mn, float cw, float cd, int nx, int nz, Out out) {
    std::vector<std::vector<std::size_t>> byCell(static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz));
    for (std::size_t t = first; t + 2 < end; t += 3) {
        const MeshVertex &a = v[idx[t]], &b = v[idx[t + 1]], &c = v[idx[t + 2]];
        const float x = (a.px + b.px + c.px) / 3, z = (a.pz + b.pz + c.pz) / 3;
        const int i = std::clamp(static_cast<int>((x - mn.x) / cw), 0, nx - 1);
        const int j = std::clamp(static_cast<int>((z - mn.z) / cd), 0, nz - 1);
        byCell[static_cast<std::size_t>(j * nx + i)].push_back(t);
    }
    std::vector<std::uint32_t> sorted;
    sorted.reserve(end - first);
    for (const auto& tris : byCell) {
        if (tris.empty()) continue;
        CellRun run;
        run.first = first + sorted.size();
        Vector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
        for (std::size_t t : tris)
            for (std::size_t k = 0; k < 3; ++k) {
                const std::uint32_t i = idx[t + k];
                sorted.push_back(i);
                lo = {std::min(lo.x, v[i].px), std::min(lo.y, v[i].py), std::min(lo.z, v[i].pz)};
                hi = {std::max(hi.x, v[i].px), std::max(hi.y, v[i].py), std::max(hi.z, v[i].pz)};
            }
        run.count = first + sorted.size() - run.first;
        run.min = lo;
        run.max = hi;
        out(run);
    }
    std::copy(sorted.begin(), sorted.end(), idx.begin() + static_cast<std::ptrdiff_t>(first));
}

}  // namespace

void SceneRenderer::cutIntoChunks(MeshData& merged, std::vector<Chunk>& chunks, std::vector<Part>& parts, Vector3 mn,
                                  Vector3 mx, std::size_t layoutTriangles) {
    chunks.clear();
    // Each draw costs a software rasteriser its own set-up: a wide, coarse
    // mesh (a whole region's terrain) is cut into chunks holding a fair
    // number of triangles each, not into hundreds of four-triangle pieces.
    const float w = std::max(1.0f, mx.x - mn.x), d = std::max(1.0f, mx.z - mn.z);
    const float triangles = std::max(1.0f, static_cast<float>(layoutTriangles));
    const float side = std::max(kChunk, std::sqrt(w * d * kChunkTriangles / triangles));
    const int nx = std::max(1, static_cast<int>(std::ceil(w / side)));
    const int nz = std::max(1, static_cast<int>(std::ceil(d / side)));
    const float cw = w / static_cast<float>(nx), cd = d / static_cast<float>(nz);
    const auto& v = merged.vertices;
    auto& idx = merged.indices;
    // Triangles in chunk order, so each chunk is one range of the index list.
    const std::size_t end = idx.size() / 3 * 3;
    sortIntoCells(v, idx, 0, end, mn, cw, cd, nx, nz, [&](const CellRun& run) {
        Chunk ch;
        ch.first = run.first;
        ch.count = run.count;
        ch.centre = (run.min + run.max) * 0.5f;
        ch.radius = (run.max - run.min).magnitude() * 0.5f;
        ch.min = run.min;
        ch.max = run.max;
        chunks.push_back(ch);
    });
    idx.resize(end);
    parts.clear();
    for (Chunk& ch : chunks) {
        if (ch.count / 3 < 4 * kPartTriangles) continue;
        ch.firstPart = parts.size();
        cutIntoParts(v, idx, ch.first, ch.count, kPartTriangles, parts);
        ch.partCount = parts.size() - ch.firstPart;
        if (runs_.size() < ch.partCount) runs_.resize(ch.partCount);  // here, not while drawing
    }
}

void SceneRenderer::cutIntoParts(const std::vector<MeshVertex>& v, std::vector<std::uint32_t>& idx, std::size_t first,
                                 std::size_t count, std::size_t perPart, std::vector<Part>& parts) {
    const std::size_t triangles = count / 3, end = first + triangles * 3;
    if (triangles == 0) return;
    Vector3 mn(1e30f, 1e30f, 1e30f), mx(-1e30f, -1e30f, -1e30f);
    for (std::size_t k = first; k < end; ++k) {
        const MeshVertex& p = v[idx[k]];
        mn = {std::min(mn.x, p.px), std::min(mn.y, p.py), std::min(mn.z, p.pz)};
        mx = {std::max(mx.x, p.px), std::max(mx.y, p.py), std::max(mx.z, p.pz)};
    }
    const double cells = static_cast<double>(triangles) / static_cast<double>(std::max<std::size_t>(1, perPart));
    const int n = std::clamp(static_cast<int>(std::lround(std::sqrt(cells))), 1, 16);
    const float cw = std::max(1e-3f, (mx.x - mn.x) / static_cast<float>(n));
    const float cd = std::max(1e-3f, (mx.z - mn.z) / static_cast<float>(n));
    sortIntoCells(v, idx, first, end, mn, cw, cd, n, n, [&](const CellRun& run) {
        Part part;
        part.first = run.first;
        part.count = run.count;
        part.min = run.min;
        part.max = run.max;
        parts.push_back(part);
    });
}

int SceneRenderer::visibleRuns(const Part* parts, int n, const Vector4* planes, Vector3 eye, float reach,
                               std::pair<std::size_t, std::size_t>* runs) {
    View v;
    std::copy(planes, planes + 6, v.planes);
    v.position = eye;
    v.reach = reach;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const Part& p = parts[i];
        if (!boxInView(v, p.min, p.max)) continue;
        if (count > 0 && runs[count - 1].first + runs[count - 1].second == p.first) runs[count - 1].second += p.count;
        else runs[count++] = {p.first, p.count};
    }
    return count;
}

float SceneRenderer::viewReach(const Matrix4x4& proj, float farPlane) {
    const bool symmetric = proj.at(3, 2) == 1.0f && proj.at(3, 0) == 0 && proj.at(3, 1) == 0 && proj.at(3, 3) == 0 &&
                           proj.at(0, 2) == 0 && proj.at(1, 2) == 0 && proj.at(0, 0) > 0 && proj.at(1, 1) > 0;
    if (!symmetric || !(farPlane > 0)) return 1e30f;
    const float tx = 1.0f / proj.at(0, 0), ty = 1.0f / proj.at(1, 1);
    return farPlane * std::sqrt(1.0f + tx * tx + ty * ty) * 1.0001f;
}

void SceneRenderer::clipPlanes(const Matrix4x4& viewProj, Vector4* planes) {
    for (int i = 0; i < 3; ++i) {
        planes[i * 2] = planeOf(viewProj, i, 1);
        planes[i * 2 + 1] = planeOf(viewProj, i, -1);
    }
}

// The members in world space, each as its full or its coarse mesh, into
// g.merged. Both hold the same members: as many as fit in full.
std::size_t SceneRenderer::mergeMembers(Group& g, bool coarse, Vector3& mn, Vector3& mx) {
    g.merged.clear();
    std::size_t uncut = 0;
    mn = Vector3(1e30f, 1e30f, 1e30f), mx = Vector3(-1e30f, -1e30f, -1e30f);
    std::size_t fullVertices = 0;
    if (!coarse) {  // the terrains found here are what buildFarGround works from
        mergedGround_.clear();
        mergedOthers_ = false;
    }
    for (const MeshRenderer* m : g.members) {
        const Item& it = items_[m];
        const MeshData& src = coarse && it.entry->coarse ? it.entry->coarse->data : it.entry->data;
        fullVertices += it.entry->data.vertices.size();
        if (fullVertices > kMaxGroupVertices) break;
        const auto base = static_cast<std::uint32_t>(g.merged.vertices.size());
        const Color t = it.tint;
        for (MeshVertex v : src.vertices) {
            const Vector3 p = it.model.MultiplyPoint3x4({v.px, v.py, v.pz});
            const Vector3 n = it.normal.MultiplyVector({v.nx, v.ny, v.nz}).normalized();
            v.px = p.x, v.py = p.y, v.pz = p.z;
            v.nx = n.x, v.ny = n.y, v.nz = n.z;
            v.r = toByte(v.r / 255.0f * t.r), v.g = toByte(v.g / 255.0f * t.g), v.b = toByte(v.b / 255.0f * t.b);
            v.u = v.u * it.uv.x + it.uv.z;
            v.v = v.v * it.uv.y + it.uv.w;
            g.merged.vertices.push_back(v);
            mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
            mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
        }
        const std::size_t firstIndex = g.merged.indices.size();
        for (std::uint32_t i : src.indices) g.merged.indices.push_back(base + i);
        uncut += src.indices.size() / 3;
        if (it.mesh == "terrain") {
            cutBoxes_.clear();
            for (const Hider& h : hiders_)
                if (h.layer == it.layer) cutBoxes_.push_back(h.box);
            GroundCut::apply(g.merged, firstIndex, cutBoxes_);  // its new corners lie within its bounds
            if (!coarse)
                mergedGround_.push_back({base, static_cast<std::uint32_t>(g.merged.vertices.size()), it.entry.get(), it.model});
        } else if (!coarse) {
            mergedOthers_ = true;
        }
    }
    return uncut;
}

bool SceneRenderer::Hider::operator==(const Hider& o) const {
    return layer == o.layer && box.min == o.box.min && box.max == o.box.max;
}

bool SceneRenderer::Hider::operator<(const Hider& o) const {
    if (layer != o.layer) return layer < o.layer;
    const float a[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    const float b[6] = {o.box.min.x, o.box.min.y, o.box.min.z, o.box.max.x, o.box.max.y, o.box.max.z};
    return std::lexicographical_compare(a, a + 6, b, b + 6);
}

void SceneRenderer::findHiders(std::vector<Hider>& out) {
    out.clear();
    for (auto& [key, g] : groups_) {
        g.hidesGround = false;
        for (const MeshRenderer* m : g.members) {
            const Item& it = items_[m];
            if (it.mesh != "box" || it.blended || !it.entry) continue;
            // Its sides along the world axes: each axis of the box maps onto one world axis.
            bool square = true;
            for (int col = 0; col < 3; ++col) {
                int along = 0;
                for (int row = 0; row < 3; ++row) along += std::fabs(it.model.at(row, col)) > 1e-6f ? 1 : 0;
                square &= along == 1;
            }
            if (!square || std::min(it.worldMax.x - it.worldMin.x, it.worldMax.z - it.worldMin.z) < GroundCut::kSmallestSide)
                continue;
            out.push_back({it.layer, {it.worldMin, it.worldMax}});
            g.hidesGround = true;
        }
    }
    std::sort(out.begin(), out.end());
}

// The batch's terrains block by block for the farther depth range, when
// the batch holds nothing else (see FarGround).
void SceneRenderer::buildFarGround(Group& g) {
    if (!g.hasGround || mergedOthers_ || mergedGround_.empty()) {
        g.far.reset();
        return;
    }
    std::vector<FarGround::Terrain> terrains;
    for (const MergedGround& m : mergedGround_) {
        if (m.entry->lod.empty()) {
            g.far.reset();
            return;
        }
        terrains.push_back({m.firstVertex, m.endVertex, &m.entry->lod, &m.entry->data, m.model});
    }
    if (!g.far) g.far = std::make_unique<FarGround>();
    if (!g.far->build(g.merged, terrains, cutBoxes_)) {
        g.far.reset();
        return;
    }
    g.far->upload(g.merged);
    if (runs_.size() < 4 * g.far->blockCount()) runs_.resize(4 * g.far->blockCount());  // here, not while drawing
}

void SceneRenderer::rebuildGroups() {
    // A batch that changed may have gained or lost a box hiding the ground:
    // the ground under one it lost must come back in this very frame.
    bool changed = false;
    for (const auto& [key, g] : groups_) changed |= g.dirty || g.members.empty();
    if (changed) {
        findHiders(hidersNow_);
        if (hidersNow_ != hiders_) {
            hiders_.swap(hidersNow_);
            for (auto& [key, g] : groups_) g.dirty |= g.hasGround;
        }
    }
    for (auto g = groups_.begin(); g != groups_.end();) {
        Group& grp = g->second;
        if (grp.members.empty()) {
            g = groups_.erase(g);
            continue;
        }
        if (grp.dirty) {
            // Small things first: they stand on the big ones (a hangar on the
            // ground), so the ground's hidden pixels fail the depth test
            // instead of being shaded and then painted over.
            std::stable_sort(grp.members.begin(), grp.members.end(),
                             [this](const MeshRenderer* a, const MeshRenderer* b) { return items_[a].radius < items_[b].radius; });
            grp.hasGround = false;
            for (const MeshRenderer* m : grp.members) grp.hasGround |= items_[m].mesh == "terrain";
            Vector3 mn, mx;
            const std::size_t uncut = mergeMembers(grp, false, mn, mx);
            grp.centre = (mn + mx) * 0.5f;
            grp.radius = (mx - mn).magnitude() * 0.5f;
            const std::size_t fullIndices = grp.merged.indices.size();
            buildFarGround(grp);
            cutIntoChunks(grp.merged, grp.chunks, grp.parts, mn, mx, uncut);
            grp.gpu.upload(grp.merged);
            // A coarse batch only where it saves a good share (not a terrain
            // cell with a few round things on it).
            grp.coarseRadius = 0;
            std::size_t saved = 0;
            for (const MeshRenderer* m : grp.members) {
                const Item& it = items_[m];
                if (!it.entry->coarse) continue;
                saved += it.entry->data.indices.size() - it.entry->coarse->data.indices.size();
                grp.coarseRadius = std::max(grp.coarseRadius, it.radius);
            }
            if (saved * 4 >= fullIndices && saved >= 3 * 64) {
                Vector3 cmn, cmx;
                const std::size_t coarseUncut = mergeMembers(grp, true, cmn, cmx);
                cutIntoChunks(grp.merged, grp.coarseChunks, grp.coarseParts, cmn, cmx, coarseUncut);
                grp.coarseGpu.upload(grp.merged);
            } else {
                grp.coarseRadius = 0;
                grp.coarseChunks.clear();
                grp.coarseParts.clear();
                grp.coarseGpu.destroy();
            }
            grp.shadowStale = true;
            grp.merged.clear();
            grp.merged.vertices.shrink_to_fit();
            grp.merged.indices.shrink_to_fit();
            grp.dirty = false;
        }
        ++g;
    }
}

// ---------------------------------------------------------------- programs

SceneRenderer::LitProgram* SceneRenderer::litFor(int material, bool shadows) {
    LitProgram& lp = lit_[material][shadows ? 1 : 0];
    if (!lp.tried) {
        lp.tried = true;
        std::string defs;
        if (material == kPaint) defs += "#define PAINT 1\n";
        if (material == kWater) defs += "#define WATER 1\n";
        if (shadows) defs += "#define SHADOWS 1\n";
        std::string error;
        if (!lp.program.build("lit", defs + shaders::kLitVertex, defs + shaders::kLitFragment, error)) {
            Log::error("renderer: " + error);
            return nullptr;
        }
        const ShaderProgram& p = lp.program;
        lp.u = {p.uniform("uViewProj"),      p.uniform("uModel"),      p.uniform("uNormalMat"),
                p.uniform("uShadowMat"),     p.uniform("uTint"),       p.uniform("uUvTransform"),
                p.uniform("uSunDir"),        p.uniform("uSunColor"),   p.uniform("uSkyAmbient"),
                p.uniform("uGroundAmbient"), p.uniform("uCameraPos"),  p.uniform("uFogColor"),
                p.uniform("uFogDensity"),    p.uniform("uSkyZenith"),  p.uniform("uPattern"),
                p.uniform("uUseTexture"),    p.uniform("uShadowBias"), p.uniform("uPointCount"),
                p.uniform("uPointPos"),      p.uniform("uPointColor"), p.uniform("uTime"),
                p.uniform("uUnlit")};
        p.use();
        gl::Uniform1i(p.uniform("uTexture"), 0);
        gl::Uniform1i(p.uniform("uShadowMap"), 2);
    }
    return lp.program.valid() ? &lp : nullptr;
}

// Switches to the program for a look, giving it this view's uniforms the first time in the view.
void SceneRenderer::useLit(int material, bool shadows) {
    LitProgram* lp = litFor(material, shadows);
    if (!lp) lp = litFor(kPlain, false);
    if (lp == current_) return;
    current_ = lp;
    lp->program.use();
    if (lp->viewStamp == viewStamp_) return;
    lp->viewStamp = viewStamp_;
    const View& v = *view_;
    const LitUniforms& u = lp->u;
    gl::UniformMatrix4fv(u.viewProj, 1, GL_FALSE, v.viewProj.data());
    gl::UniformMatrix4fv(u.shadowMat, 1, GL_FALSE, shadowMat_.data());
    gl::Uniform3f(u.sunDir, sun_.direction.x, sun_.direction.y, sun_.direction.z);
    // Sunlight fades as the sun sets; the sky keeps some light in the shade.
    const float day = Mathf::Clamp01(-sun_.direction.y * 3.0f);
    gl::Uniform3f(u.sunColor, sun_.color.x * day, sun_.color.y * day, sun_.color.z * day);
    gl::Uniform3f(u.skyAmbient, 0.30f + zenith_.r * 0.25f, 0.33f + zenith_.g * 0.25f, 0.38f + zenith_.b * 0.25f);
    gl::Uniform3f(u.groundAmbient, 0.22f, 0.21f, 0.19f);
    gl::Uniform3f(u.cameraPos, v.position.x, v.position.y, v.position.z);
    gl::Uniform3f(u.fogColor, horizon_.r, horizon_.g, horizon_.b);
    gl::Uniform1f(u.fogDensity, fogDensity_);
    gl::Uniform3f(u.skyZenith, zenith_.r, zenith_.g, zenith_.b);
    gl::Uniform1f(u.shadowBias, shadowSize_ > 0 ? 1.0f / shadowSize_ : 0.0f);
    gl::Uniform1f(u.time, time_);
}

// ---------------------------------------------------------------- views

void SceneRenderer::setupView(const Camera& cam, int width, int height, View& v) const {
    const float aspect = static_cast<float>(width) / std::max(1, height);
    v.camera = &cam;
    v.view = cam.worldToCameraMatrix();
    v.proj = cam.projectionMatrix(aspect);
    v.viewProj = v.proj * v.view;
    v.position = cam.transform()->position();
    v.forward = cam.transform()->forward();
    v.nearPlane = cam.nearClipPlane;
    v.farPlane = cam.farClipPlane;
    v.height = height;
    v.fov = cam.orthographic ? 0.0f : cam.fieldOfView;
    setPlanes(v);
}

float SceneRenderer::pixelRadius(float radius, float depth, int viewportHeight, float fovDegrees) {
    if (!(depth > 0) || !(fovDegrees > 0)) return std::numeric_limits<float>::infinity();
    const float focal = static_cast<float>(viewportHeight) * 0.5f / std::tan(fovDegrees * 0.5f * Mathf::Deg2Rad);
    return radius * focal / depth;
}

bool SceneRenderer::drawsCoarse(float radius, float depth, int viewportHeight, float fovDegrees) {
    // The nearest point of the sphere sets the size: it is drawn no larger than there.
    return depth - radius > 0 && pixelRadius(radius, depth - radius, viewportHeight, fovDegrees) < kCoarseBelowPixels;
}

void SceneRenderer::setPlanes(View& v) {
    clipPlanes(v.viewProj, v.planes);
    v.reach = viewReach(v.proj, v.farPlane);
}

bool SceneRenderer::visible(const View& v, Vector3 c, float radius, int layer, bool anyDistance) const {
    if (v.camera) {
        if (!(v.camera->cullingMask & (1 << std::clamp(layer, 0, 31)))) return false;
        if (!anyDistance && Vector3::Distance(c, v.position) - radius > v.camera->cullDistanceFor(layer)) return false;
    }
    return sphereInPlanes(v, c, radius);
}

bool SceneRenderer::sphereInPlanes(const View& v, Vector3 c, float radius) {
    for (const Vector4& p : v.planes)
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
    return true;
}

bool SceneRenderer::boxInView(const View& v, Vector3 mn, Vector3 mx) {
    const Vector3 p = v.position;
    const Vector3 nearest(std::clamp(p.x, mn.x, mx.x), std::clamp(p.y, mn.y, mx.y), std::clamp(p.z, mn.z, mx.z));
    if ((nearest - p).sqrMagnitude() > v.reach * v.reach) return false;
    for (const Vector4& p : v.planes) {
        // The corner farthest along the plane's normal: if even it is outside, all of the box is.
        const float x = p.x >= 0 ? mx.x : mn.x, y = p.y >= 0 ? mx.y : mn.y, z = p.z >= 0 ? mx.z : mn.z;
        if (p.x * x + p.y * y + p.z * z + p.w < 0) return false;
    }
    return true;
}

std::pair<int, float> SceneRenderer::opaqueOrder(const View& v, int material, Vector3 mn, Vector3 mx) {
    const Vector3 p = v.position;
    const Vector3 nearest(std::clamp(p.x, mn.x, mx.x), std::clamp(p.y, mn.y, mx.y), std::clamp(p.z, mn.z, mx.z));
    const float distance = Vector3::Distance(nearest, p);
    // A broad, thin slab seen from above (a runway, a deck) hides the ground
    // under it: it goes first, or the ground is shaded and then painted over.
    // The sea stays last: it lies under the land.
    const bool slabBelow = mx.y - mn.y < 2.0f && std::min(mx.x - mn.x, mx.z - mn.z) > 20.0f && p.y > mx.y;
    const int tier = material == kWater ? 3 : slabBelow ? 0 : 1 + (material == kPaint ? 1 : 0);
    return {tier, distance};
}

void SceneRenderer::pickLights(Vector3 centre, float radius) {
    pickedCount_ = 0;
    float dist[4];
    for (int i = 0; i < static_cast<int>(points_.size()); ++i) {
        const float d = Vector3::Distance(points_[i].position, centre) - radius;
        if (d > points_[i].range) continue;
        // Keep the four nearest.
        int slot = pickedCount_ < 4 ? pickedCount_++ : -1;
        if (slot < 0) {
            slot = 0;
            for (int k = 1; k < 4; ++k)
                if (dist[k] > dist[slot]) slot = k;
            if (dist[slot] <= d) continue;
        }
        picked_[slot] = i;
        dist[slot] = d;
    }
    float pos[16], col[12];
    for (int k = 0; k < pickedCount_; ++k) {
        const PointLight& p = points_[picked_[k]];
        pos[k * 4] = p.position.x, pos[k * 4 + 1] = p.position.y, pos[k * 4 + 2] = p.position.z, pos[k * 4 + 3] = p.range;
        col[k * 3] = p.color.x, col[k * 3 + 1] = p.color.y, col[k * 3 + 2] = p.color.z;
    }
    const LitUniforms& u = current_->u;
    gl::Uniform1i(u.pointCount, pickedCount_);
    if (pickedCount_) {
        gl::Uniform4fv(u.pointPos, pickedCount_, pos);
        gl::Uniform3fv(u.pointColor, pickedCount_, col);
    }
}

void SceneRenderer::renderShadows(const View& v) {
    const int level = QualitySettings::GetQualityLevel();
    const int size = shadowMapSize(level);
    shadowsOn_ = size > 0 && sun_.shadows && QualitySettings::shadows() == QualitySettings::Shadows::HardOnly &&
                 sun_.direction.y < -0.05f;
    casters_.clear();
    if (!shadowsOn_) return;
    if (shadowMethod_ == ShadowMethod::Projected) {
        placeShadowBox(v, level);  // which casters count; drawn after the opaque meshes
        return;
    }
    if (!depthTried_) {
        depthTried_ = true;
        std::string error;
        if (!depth_.build("shadow", shaders::kDepthVertex, shaders::kDepthFragment, error)) Log::error("renderer: " + error);
    }
    if (!depth_.valid()) {
        shadowsOn_ = false;
        return;
    }
    if (size != shadowSize_) {
        if (!shadowTex_) gl::GenTextures(1, &shadowTex_);
        gl::BindTexture(GL_TEXTURE_2D, shadowTex_);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        shadowFilter_ = 0;
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!shadowFbo_) gl::GenFramebuffers(1, &shadowFbo_);
        gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        const GLenum none = GL_NONE;
        gl::DrawBuffers(1, &none);
        gl::ReadBuffer(GL_NONE);
        if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::warning("shadows are not available on this GPU");
            gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
            shadowsOn_ = false;
            shadowSize_ = -1;
            return;
        }
        shadowSize_ = size;
        fullClear_ = true;
        dirtyTexels_[0] = dirtyTexels_[2] = 0;
    }
    if (shadowSize_ <= 0) {
        shadowsOn_ = false;
        return;
    }
    // High quality softens the stair steps with the hardware's 2 x 2 comparison.
    const int filter = level >= 2 ? GL_LINEAR : GL_NEAREST;
    if (filter != shadowFilter_) {
        gl::BindTexture(GL_TEXTURE_2D, shadowTex_);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        shadowFilter_ = filter;
    }
    placeShadowBox(v, level);
    const Matrix4x4& rot = shadowRot_;
    const Vector3 c = shadowBox_;
    const float radius = shadowRadius_;
    const Matrix4x4 proj = Matrix4x4::Ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - radius * 4, c.z + radius);
    const Matrix4x4 lightViewProj = proj * rot;
    Matrix4x4 bias = Matrix4x4::identity();
    bias.at(0, 0) = bias.at(1, 1) = bias.at(2, 2) = 0.5f;
    bias.at(0, 3) = bias.at(1, 3) = bias.at(2, 3) = 0.5f;
    shadowMat_ = bias * lightViewProj;

    // What casts: shadow-casting meshes inside the box; at medium quality only
    // the ones that move (aeroplanes, vehicles), whose shadows matter most.
    casters_.clear();
    castersMin_ = {1e30f, 1e30f};
    castersMax_ = {-1e30f, -1e30f};
    auto take = [&](const GpuMesh* mesh, std::size_t first, std::size_t count, const Matrix4x4* model, Vector3 centre, float r) {
        if (!inShadowBox(centre, r)) return;
        casters_.push_back({mesh, first, count, model});
        const Vector3 l = rot.MultiplyPoint3x4(centre);
        castersMin_ = {std::min(castersMin_.x, l.x - r), std::min(castersMin_.y, l.y - r)};
        castersMax_ = {std::max(castersMax_.x, l.x + r), std::max(castersMax_.y, l.y + r)};
    };
    if (level >= 2)
        for (auto& [key, g] : groups_)
            if (key.cast)
                for (const Chunk& ch : g.chunks) take(&g.gpu, ch.first, ch.count, nullptr, ch.centre, ch.radius);
    for (const MeshRenderer* m : lone_) {
        const Item& it = items_[m];
        if (it.cast && it.entry) take(&it.entry->gpu, 0, it.entry->gpu.indexCount(), &it.model, it.centre, it.radius);
    }

    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    gl::Viewport(0, 0, shadowSize_, shadowSize_);
    gl::DepthMask(GL_TRUE);
    // Clear only the texels casters covered last frame or cover now: the
    // rest of the map still holds the far plane.
    int now[4] = {0, 0, 0, 0};
    if (!casters_.empty()) {
        auto texel = [&](float coord, float origin) {
            return std::clamp(static_cast<int>((coord - origin + radius) / texel_ * 1.0f), 0, shadowSize_);
        };
        now[0] = std::max(0, texel(castersMin_.x, c.x) - 2);
        now[1] = std::max(0, texel(castersMin_.y, c.y) - 2);
        now[2] = std::min(shadowSize_, texel(castersMax_.x, c.x) + 2);
        now[3] = std::min(shadowSize_, texel(castersMax_.y, c.y) + 2);
    }
    int clear[4] = {now[0], now[1], now[2], now[3]};
    if (dirtyTexels_[2] > dirtyTexels_[0]) {
        if (clear[2] <= clear[0]) std::copy(dirtyTexels_, dirtyTexels_ + 4, clear);
        else {
            clear[0] = std::min(clear[0], dirtyTexels_[0]), clear[1] = std::min(clear[1], dirtyTexels_[1]);
            clear[2] = std::max(clear[2], dirtyTexels_[2]), clear[3] = std::max(clear[3], dirtyTexels_[3]);
        }
    }
    if (fullClear_) {
        gl::Clear(GL_DEPTH_BUFFER_BIT);
        fullClear_ = false;
    } else if (clear[2] > clear[0] && clear[3] > clear[1]) {
        gl::Enable(GL_SCISSOR_TEST);
        gl::Scissor(clear[0], clear[1], clear[2] - clear[0], clear[3] - clear[1]);
        gl::Clear(GL_DEPTH_BUFFER_BIT);
        gl::Disable(GL_SCISSOR_TEST);
    }
    std::copy(now, now + 4, dirtyTexels_);
    if (casters_.empty()) {
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(1.5f, 3.0f);
    // The map's outer texels stay at the far plane: lookups off the map read them as lit.
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(2, 2, shadowSize_ - 4, shadowSize_ - 4);
    depth_.use();
    gl::UniformMatrix4fv(depth_.uniform("uViewProj"), 1, GL_FALSE, lightViewProj.data());
    const int uModel = depth_.uniform("uModel");
    const Matrix4x4 id = Matrix4x4::identity();
    const Matrix4x4* lastModel = nullptr;
    gl::UniformMatrix4fv(uModel, 1, GL_FALSE, id.data());
    for (const Caster& k : casters_) {
        if (k.model != lastModel) {
            gl::UniformMatrix4fv(uModel, 1, GL_FALSE, k.model ? k.model->data() : id.data());
            lastModel = k.model;
        }
        k.mesh->draw(k.first, k.count);
        ++stats_.drawCalls;
        ++stats_.shadowCasters;
    }
    gl::Disable(GL_SCISSOR_TEST);
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// An ortho box along the sun around the part of the view nearest the camera;
// for the map, moved in whole texels so shadow edges do not crawl as the camera moves.
void SceneRenderer::placeShadowBox(const View& v, int level) {
    const float radius = std::min(level >= 2 ? 60.0f : 40.0f, v.farPlane);
    const Vector3 centre = v.position + v.forward * (radius * 0.6f);
    const Quaternion q = Quaternion::LookRotation(sun_.direction, std::fabs(sun_.direction.y) > 0.99f ? Vector3::forward() : Vector3::up());
    shadowRot_ = Matrix4x4::Rotate(Quaternion::Inverse(q));
    Vector3 c = shadowRot_.MultiplyPoint3x4(centre);
    if (shadowMethod_ == ShadowMethod::Map && shadowSize_ > 0) {
        texel_ = 2 * radius / shadowSize_;
        c.x = std::floor(c.x / texel_) * texel_;
        c.y = std::floor(c.y / texel_) * texel_;
    }
    shadowBox_ = c;
    shadowRadius_ = radius;
}

// A runway, a deck, the sea: the shadow of a thin broad slab lies under the
// slab itself, yet its shade would be drawn over the whole of its area.
bool SceneRenderer::broadSlab(const Item& it) {
    return it.worldMax.y - it.worldMin.y < 2.0f && std::min(it.worldMax.x - it.worldMin.x, it.worldMax.z - it.worldMin.z) > 20.0f;
}

const ProjectedShadows::Caster& SceneRenderer::casterOf(MeshEntry& e) {
    if (!e.casterReady) {
        e.casterReady = true;
        e.caster = ProjectedShadows::casterOf(e.data);
        if (e.caster.closed > 0 && e.caster.closed < e.caster.indices.size()) {
            MeshData reordered;
            reordered.vertices = e.data.vertices;
            reordered.indices = e.caster.indices;
            e.casterGpu.upload(reordered);
        }
    }
    return e.caster;
}

void SceneRenderer::flattenGroupShadow(Group& g) {
    MeshData flat;
    bool missed = false;
    std::size_t vertices = 0;
    for (const MeshRenderer* m : g.members) {
        const Item& it = items_[m];
        const MeshData& src = it.entry->data;
        vertices += src.vertices.size();
        if (vertices > kMaxGroupVertices) break;  // as the batch itself
        if (broadSlab(it)) continue;
        Vector4 plane;
        if (!ProjectedShadows::groundUnder(it.centre, it.radius, nullptr, flats_, plane)) {
            missed = true;
            continue;
        }
        ProjectedShadows::flatten(src, casterOf(*it.entry), it.model, plane, sun_.direction, flat);
    }
    if (flat.empty()) g.shadow.destroy();
    else g.shadow.upload(flat);
    g.shadowSun = sun_.direction;
    g.shadowStale = false;
    g.shadowFrame = missed ? frame_ : 0;
}

void SceneRenderer::drawProjectedShadows(const View& v) {
    if (!shadowsOn_ || shadowMethod_ != ShadowMethod::Projected) return;
    const int level = QualitySettings::GetQualityLevel();
    const float day = Mathf::Clamp01(-sun_.direction.y * 3.0f);
    if (!projected_.begin(v.viewProj, sun_.direction, 1.0f - 0.45f * day)) return;
    const Matrix4x4 id = Matrix4x4::identity();
    // Still casters: their batch flattened once, again when the sun turns or
    // (now and then) when some member found no ground yet.
    if (level >= 2)
        for (auto& [key, g] : groups_) {
            if (!key.cast || !inShadowBox(g.centre, g.radius) || !visible(v, g.centre, g.radius, key.layer)) continue;
            if (g.shadowStale || Vector3::Dot(g.shadowSun, sun_.direction) < 0.99995f ||
                (g.shadowFrame && frame_ - g.shadowFrame > 60))
                flattenGroupShadow(g);
            if (!g.shadow.valid()) continue;
            projected_.draw(g.shadow, 0, g.shadow.indexCount(), id, nullptr);
            ++stats_.drawCalls;
            ++stats_.shadowCasters;
        }
    for (const MeshRenderer* m : lone_) {
        const Item& it = items_[m];
        if (!it.cast || !it.entry || broadSlab(it) || !inShadowBox(it.centre, it.radius)) continue;
        Vector4 plane;
        if (!ProjectedShadows::groundUnder(it.centre, it.radius, it.body, flats_, plane)) continue;
        // A shadow wholly outside this range's view (the farther range, whose
        // near plane lies beyond the shadowed box) is not sent at all.
        Vector3 at;
        const float reach = ProjectedShadows::shadowBound(it.centre, it.radius, plane, sun_.direction, at);
        if (reach >= 0 && !sphereInPlanes(v, at, reach)) continue;
        // The closed parts with the triangles facing away culled, then the open ones whole.
        const ProjectedShadows::Caster& c = casterOf(*it.entry);
        const GpuMesh& mesh = it.entry->casterGpu.valid() ? it.entry->casterGpu : it.entry->gpu;
        const std::size_t all = mesh.indexCount();
        if (c.closed > 0) projected_.draw(mesh, 0, c.closed, it.model, &plane, true);
        if (c.closed < all) projected_.draw(mesh, c.closed, all - c.closed, it.model, &plane, false);
        ++stats_.drawCalls;
        ++stats_.shadowCasters;
    }
    projected_.end();
    current_ = nullptr;
}

bool SceneRenderer::shadowReceiver(Vector3 p, float r) const {
    if (!shadowsOn_ || shadowMethod_ != ShadowMethod::Map || casters_.empty() || !inShadowBox(p, r)) return false;
    // Shadows fall straight along the light: a receiver must lie under a caster.
    const Vector3 l = shadowRot_.MultiplyPoint3x4(p);
    return l.x + r > castersMin_.x && l.x - r < castersMax_.x && l.y + r > castersMin_.y && l.y - r < castersMax_.y;
}

bool SceneRenderer::inShadowBox(Vector3 p, float r) const {
    const Vector3 l = shadowRot_.MultiplyPoint3x4(p);
    const Vector3& c = shadowBox_;
    return std::fabs(l.x - c.x) < shadowRadius_ + r && std::fabs(l.y - c.y) < shadowRadius_ + r &&
           l.z - r < c.z + shadowRadius_ && l.z + r > c.z - shadowRadius_ * 4;
}

bool SceneRenderer::rayMeetsGround(const Ground& g, Vector3 p, Vector3 forward, float farPlane, Vector3 d) {
    if (!g.any || !(d.y < 0)) return false;
    // The pieces must tile their bounds: a hole, or pieces overlapping to
    // hide one, and the sky below the horizon may show.
    const float bounds = (g.max.x - g.min.x) * (g.max.z - g.min.z);
    if (!(std::fabs(g.area - bounds) <= bounds * 1e-3f)) return false;
    const float reach = 2 * farPlane;  // beyond any point in the view, screen corners included
    if (p.x - reach < g.min.x || p.x + reach > g.max.x || p.z - reach < g.min.z || p.z + reach > g.max.z) return false;
    // Over a surface that lies nowhere below g.min.y, a ray going down meets
    // it before it reaches that height: is that still nearer than the far plane?
    const float drop = p.y - g.min.y;
    if (!(drop > 0)) return false;
    const float along = drop / -d.normalized().y;
    return along * Vector3::Dot(d.normalized(), forward) < farPlane * 0.98f;
}

bool SceneRenderer::groundDrawnOut(const View& v) const {
    const Ground& g = groundCover_;
    if (!g.any || !v.camera) return false;
    for (int layer = 0; layer < 32; ++layer)
        if ((g.layers & (1 << layer)) &&
            (!(v.camera->cullingMask & (1 << layer)) || v.camera->cullDistanceFor(layer) < v.farPlane))
            return false;
    return true;
}

void SceneRenderer::skyCells(const Matrix4x4& inv, bool ground, const Ground& g, Vector3 eye, Vector3 forward,
                             float farPlane, std::array<bool, kSkyCols * kSkyRows>& draw) {
    constexpr int cols = kSkyCols, rows = kSkyRows;
    std::array<bool, (kSkyCols + 1) * (kSkyRows + 1)> above{}, open{};
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) {
            const Vector4 far = inv * Vector4(-1.0f + 2.0f * i / cols, -1.0f + 2.0f * j / rows, 1.0f, 1.0f);
            const Vector3 d = Vector3(far.x, far.y, far.z).normalized() * (far.w < 0 ? -1.0f : 1.0f);
            const auto k = static_cast<std::size_t>(j * (cols + 1) + i);
            above[k] = d.y > -kGroundBand - 0.02f;
            open[k] = !(ground && rayMeetsGround(g, eye, forward, farPlane, d));
        }
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            // Where the ground surely covers is bounded by planes through the
            // eye (straight lines on the screen): a cell all of whose corners
            // it covers, it covers whole. The band's edge is a curve: a cell
            // counts if a corner of it or of a neighbour looks above it.
            const int a = j * (cols + 1) + i, b = a + cols + 1;
            bool sky = open[a] || open[a + 1] || open[b] || open[b + 1];
            bool any = false;
            for (int jj = std::max(0, j - 1); sky && jj <= std::min(rows, j + 2) && !any; ++jj)
                for (int ii = std::max(0, i - 1); ii <= std::min(cols, i + 2) && !any; ++ii) {
                    const auto k = static_cast<std::size_t>(jj * (cols + 1) + ii);
                    any = above[k] && open[k];
                }
            draw[static_cast<std::size_t>(j * cols + i)] = sky && any;
        }
}

void SceneRenderer::drawSky(const View& v) {
    Matrix4x4 turn = v.view;
    turn.m[12] = turn.m[13] = turn.m[14] = 0;
    const Matrix4x4 inv = (v.proj * turn).inverse();
    // Only the cells that look above the ground band and that the terrain
    // will not cover: a software rasteriser pays for every pixel a pass
    // covers, even those the opaque meshes then paint over, and below the
    // band the cleared ground colour is the sky already.
    constexpr int cols = kSkyCols, rows = kSkyRows;
    skyCells(inv, groundDrawnOut(v), groundCover_, v.position, v.forward, v.farPlane, skyDraw_);
    skyCells_.indices.clear();
    for (std::uint32_t j = 0; j < rows; ++j)
        for (std::uint32_t i = 0; i < cols; ++i) {
            const std::uint32_t a = j * (cols + 1) + i, b = a + cols + 1;
            if (skyDraw_[j * cols + i]) skyCells_.indices.insert(skyCells_.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    if (skyCells_.indices.empty()) return;
    skyMesh_.upload(skyCells_, true);
    // First of all, with no depth test and nothing written to depth: the
    // opaque meshes then paint over it. A software rasteriser reads no depth
    // for it, and keeps no colour clear of a tile it covers whole.
    gl::Disable(GL_DEPTH_TEST);
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    sky_.use();
    current_ = nullptr;
    gl::UniformMatrix4fv(sky_.uniform("uInvViewProj"), 1, GL_FALSE, inv.data());
    gl::Uniform3f(sky_.uniform("uZenith"), zenith_.r, zenith_.g, zenith_.b);
    gl::Uniform3f(sky_.uniform("uHorizon"), horizon_.r, horizon_.g, horizon_.b);
    gl::Uniform3f(sky_.uniform("uGround"), ground_.r, ground_.g, ground_.b);
    gl::Uniform3f(sky_.uniform("uSunDir"), sun_.direction.x, sun_.direction.y, sun_.direction.z);
    gl::Uniform3f(sky_.uniform("uSunColor"), sun_.color.x, sun_.color.y, sun_.color.z);
    gl::Uniform1f(sky_.uniform("uBand"), 1.0f / kGroundBand);
    skyMesh_.draw();
    ++stats_.drawCalls;
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_CULL_FACE);
}

void SceneRenderer::setFrameUniforms(const View& v) {
    view_ = &v;
    ++viewStamp_;
    current_ = nullptr;
    if (shadowsOn_) {
        gl::ActiveTexture(GL_TEXTURE2);
        gl::BindTexture(GL_TEXTURE_2D, shadowTex_);
    }
}

int SceneRenderer::materialOf(int pattern, const GpuTexture* tex) {
    // A glow without a picture is one colour, hazed: the plain program does it per vertex.
    if (pattern == kGlowPattern && !tex) return kPlain;
    return pattern == 2 ? kWater : (pattern != 0 || tex) ? kPaint : kPlain;
}

// Picks the program for a look and sets what the look needs.
void SceneRenderer::bindLook(int pattern, const GpuTexture* tex, const Vector4& uv, Color tint, bool receive) {
    const int material = materialOf(pattern, tex);
    useLit(material, receive);
    const LitUniforms& u = current_->u;
    if (material == kPaint) {
        gl::Uniform1i(u.pattern, pattern);
        gl::Uniform1i(u.useTexture, tex ? 1 : 0);
        if (tex) tex->bind(0);
    }
    if (material != kPlain) gl::Uniform4f(u.uvTransform, uv.x, uv.y, uv.z, uv.w);
    else
        gl::Uniform1f(u.unlit, pattern == kGlowPattern ? 1.0f : 0.0f);
    gl::Uniform4f(u.tint, tint.r, tint.g, tint.b, tint.a);
}

void SceneRenderer::drawFarGround(const View& v, Group& g, const GroupKey& key) {
    const Matrix4x4 id = Matrix4x4::identity();
    bindLook(key.pattern, key.texture, {1, 1, 0, 0}, Color::white(), key.receive && shadowReceiver(g.centre, g.radius));
    gl::UniformMatrix4fv(current_->u.model, 1, GL_FALSE, id.data());
    gl::UniformMatrix4fv(current_->u.normalMat, 1, GL_FALSE, id.data());
    pickLights(g.centre, g.radius);
    const float pixelsPerRadian =
        v.fov > 0 ? static_cast<float>(v.height) * 0.5f / std::tan(v.fov * 0.5f * Mathf::Deg2Rad) : 0.0f;
    const float cull = v.camera && !g.hidesGround ? v.camera->cullDistanceFor(key.layer) : 1e30f;
    const int n = g.far->runs(v.planes, v.position, v.forward, v.reach, v.nearPlane, pixelsPerRadian, cull, runs_.data());
    for (int r = 0; r < n; ++r) {
        const auto& [first, count] = runs_[static_cast<std::size_t>(r)];
        g.far->gpu().draw(first, count);
        stats_.triangles += static_cast<int>(count / 3);
    }
    stats_.drawCalls += n;
    ++stats_.batches;
}

void SceneRenderer::drawMeshes(const View& v, bool blendedPass) {
    const Matrix4x4 id = Matrix4x4::identity();
    // Opaque: near to far, so what stands in front hides the rest before it is
    // shaded (a runway before the ground under it). Blended: far to near.
    draws_.clear();
    if (!blendedPass) {
        for (auto& [key, g] : groups_) {
            if (!visible(v, g.centre, g.radius, key.layer, g.hidesGround)) continue;
            if (v.farRange && g.far) {
                // One draw item; its blocks are culled and picked as it is drawn.
                const Vector3 half(g.radius, g.radius, g.radius);
                const auto [tier, distance] = opaqueOrder(v, materialOf(key.pattern, key.texture), g.centre - half, g.centre + half);
                draws_.push_back({tier, distance, &key, &g, nullptr, nullptr, false});
                continue;
            }
            // Coarse when even the largest round member, at the batch's near side, is a few pixels.
            const bool coarse = g.coarseRadius > 0 &&
                                drawsCoarse(g.coarseRadius, Vector3::Dot(g.centre - v.position, v.forward) - g.radius +
                                                                g.coarseRadius,
                                            v.height, v.fov);
            const std::vector<Chunk>& chunks = coarse ? g.coarseChunks : g.chunks;
            for (const Chunk& ch : chunks)
                if ((chunks.size() == 1 || visible(v, ch.centre, ch.radius, key.layer, g.hidesGround)) &&
                    boxInView(v, ch.min, ch.max)) {
                    const auto [tier, distance] = opaqueOrder(v, materialOf(key.pattern, key.texture), ch.min, ch.max);
                    draws_.push_back({tier, distance, &key, &g, &ch, nullptr, coarse});
                }
        }
    }
    for (const MeshRenderer* m : blendedPass ? blended_ : lone_) {
        const Item& it = items_[m];
        if (!it.entry || !visible(v, it.centre, it.radius, it.layer)) continue;
        const bool coarse =
            it.entry->coarse && drawsCoarse(it.radius, Vector3::Dot(it.centre - v.position, v.forward), v.height, v.fov);
        if (blendedPass) {
            draws_.push_back({0, Vector3::Distance(it.centre, v.position), nullptr, nullptr, nullptr, &it, coarse});
        } else if (boxInView(v, it.worldMin, it.worldMax)) {
            const auto [tier, distance] = opaqueOrder(v, materialOf(it.pattern, it.texture), it.worldMin, it.worldMax);
            draws_.push_back({tier, distance, nullptr, nullptr, nullptr, &it, coarse});
        }
    }
    if (blendedPass) std::sort(draws_.begin(), draws_.end(), [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
    else
        std::sort(draws_.begin(), draws_.end(),
                  [](const Draw& a, const Draw& b) { return a.cost != b.cost ? a.cost < b.cost : a.distance < b.distance; });
    for (const Draw& d : draws_) {
        if (!d.chunk && !d.item) {
            drawFarGround(v, *d.group, *d.key);
            continue;
        }
        if (d.chunk) {
            const Chunk& ch = *d.chunk;
            bindLook(d.key->pattern, d.key->texture, {1, 1, 0, 0}, Color::white(),
                     d.key->receive && shadowReceiver(ch.centre, ch.radius));
            gl::UniformMatrix4fv(current_->u.model, 1, GL_FALSE, id.data());
            gl::UniformMatrix4fv(current_->u.normalMat, 1, GL_FALSE, id.data());
            pickLights(ch.centre, ch.radius);
            const GpuMesh& mesh = d.coarse ? d.group->coarseGpu : d.group->gpu;
            const std::vector<Part>& parts = d.coarse ? d.group->coarseParts : d.group->parts;
            if (ch.partCount == 0) {
                mesh.draw(ch.first, ch.count);
                stats_.triangles += static_cast<int>(ch.count / 3);
            } else {
                // Only the parts in view, each stretch of neighbours in one draw.
                const int n = visibleRuns(&parts[ch.firstPart], static_cast<int>(ch.partCount), v.planes, v.position, v.reach,
                                            runs_.data());
                for (int r = 0; r < n; ++r) {
                    const auto& [first, count] = runs_[static_cast<std::size_t>(r)];
                    mesh.draw(first, count);
                    stats_.triangles += static_cast<int>(count / 3);
                }
                stats_.drawCalls += n - 1;  // one is counted below
            }
            ++stats_.batches;
        } else {
            const Item& it = *d.item;
            bindLook(it.pattern, it.texture, it.uv, it.tint, it.receive && shadowReceiver(it.centre, it.radius));
            gl::UniformMatrix4fv(current_->u.model, 1, GL_FALSE, it.model.data());
            gl::UniformMatrix4fv(current_->u.normalMat, 1, GL_FALSE, it.normal.data());
            pickLights(it.centre, it.radius);
            const GpuMesh& mesh = d.coarse ? it.entry->coarse->gpu : it.entry->gpu;
            mesh.draw();
            ++stats_.loneMeshes;
            stats_.triangles += static_cast<int>(mesh.indexCount() / 3);
        }
        ++stats_.drawCalls;
    }
}

// ---------------------------------------------------------------- effects

void SceneRenderer::drawEffects(const View& v) {
    fx_verts_.clear();
    const Vector3 camRight = Vector3(v.view.at(0, 0), v.view.at(0, 1), v.view.at(0, 2));
    const Vector3 camUp = Vector3(v.view.at(1, 0), v.view.at(1, 1), v.view.at(1, 2));
    auto push = [this](Vector3 p, Color c, float u, float vv, float mode) {
        fx_verts_.push_back({p.x, p.y, p.z, {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}, u, vv, mode});
    };
    // A ribbon through points, turned to face the camera along its length.
    auto ribbon = [&](auto count, auto pointAt, auto widthAt, auto colorAt, float mode) {
        const int n = static_cast<int>(count);
        float along = 0;
        for (int i = 0; i + 1 < n; ++i) {
            const Vector3 a = pointAt(i), b = pointAt(i + 1);
            Vector3 dir = b - a;
            if (dir.sqrMagnitude() < 1e-10f) continue;
            auto side = [&](Vector3 p) {
                Vector3 s = Vector3::Cross(dir, v.position - p).normalized();
                return s.sqrMagnitude() > 0 ? s : camRight;
            };
            const Vector3 sa = side(a) * (widthAt(i) * 0.5f), sb = side(b) * (widthAt(i + 1) * 0.5f);
            const Color ca = colorAt(i), cb = colorAt(i + 1);
            // Along the ribbon in widths travelled, so smoke lumps keep their size.
            const float ua = along, ub = along + dir.magnitude() / std::max(0.3f, widthAt(i) + widthAt(i + 1)) * 2.0f;
            along = ub;
            push(a - sa, ca, ua, 0, mode), push(a + sa, ca, ua, 1, mode), push(b + sb, cb, ub, 1, mode);
            push(a - sa, ca, ua, 0, mode), push(b + sb, cb, ub, 1, mode), push(b - sb, cb, ub, 0, mode);
        }
    };
    // The sun's disc, far out along the light, behind everything else.
    if (v.holdsFarPlane && v.camera && v.camera->clearFlags == Camera::ClearFlags::Skybox &&
        sun_.direction.y < 0.1f) {
        const float dist = v.farPlane * 0.9f, half = dist * 0.02f;
        const Vector3 c = v.position - sun_.direction * dist;
        const Color col(1.0f, 0.97f, 0.88f, 1.0f);
        const Vector3 r = camRight * half, u = camUp * half;
        push(c - r - u, col, 0, 0, 3), push(c - r + u, col, 0, 1, 3), push(c + r + u, col, 1, 1, 3);
        push(c - r - u, col, 0, 0, 3), push(c + r + u, col, 1, 1, 3), push(c + r - u, col, 1, 0, 3);
    }
    const float now = Time::time();
    for (const TrailRenderer* t : trails_) {
        const auto& pts = t->points();
        if (pts.size() < 2 || t->time <= 0) continue;
        auto age = [&](int i) { return Mathf::Clamp01((now - pts[static_cast<std::size_t>(i)].time) / t->time); };
        ribbon(
            pts.size(), [&](int i) { return pts[static_cast<std::size_t>(i)].position; },
            [&](int i) { return Mathf::Lerp(t->startWidth, t->endWidth, age(i)); },
            [&](int i) { return Color::Lerp(t->startColor, t->endColor, age(i)); }, 2.0f);
    }
    for (const LineRenderer* l : lines_) {
        const int n = l->positionCount();
        if (n < 2) continue;
        const Matrix4x4 m = l->useWorldSpace ? Matrix4x4::identity() : l->transform()->localToWorldMatrix();
        const int count = n + (l->loop ? 1 : 0);
        auto at = [&](int i) { return m.MultiplyPoint3x4(l->positions[static_cast<std::size_t>(i % n)]); };
        auto f = [&](int i) { return count > 1 ? static_cast<float>(i) / (count - 1) : 0.0f; };
        ribbon(
            count, at, [&](int i) { return Mathf::Lerp(l->startWidth, l->endWidth, f(i)); },
            [&](int i) { return Color::Lerp(l->startColor, l->endColor, f(i)); }, 0.0f);
    }
    // Particles: soft discs facing the camera. One close to the camera fades
    // out before it can cover the view (a blast seen from the chase camera).
    for (const ParticleSystem* ps : particles_) {
        for (const ParticleSystem::Particle& p : ps->particles()) {
            if (!ps->alive(p)) continue;  // its time is up; the next sweep takes it out
            const float life = ps->lifeOf(p);
            const float size = Mathf::Lerp(ps->startSize, ps->endSize, life) * p.sizeScale;
            if (size <= 0) continue;
            Color col = Color::Lerp(ps->startColor, ps->endColor, life);
            const Vector3 c0 = ps->positionOf(p);
            const float dist = Vector3::Distance(c0, v.position);
            col.a *= Mathf::Clamp01((dist - size * 0.6f) / std::max(1.0f, size * 1.5f));
            if (col.a <= 0.004f) continue;
            const Vector3 r = camRight * (size * 0.5f), u = camUp * (size * 0.5f);
            push(c0 - r - u, col, 0, 0, 4), push(c0 - r + u, col, 0, 1, 4), push(c0 + r + u, col, 1, 1, 4);
            push(c0 - r - u, col, 0, 0, 4), push(c0 + r + u, col, 1, 1, 4), push(c0 + r - u, col, 1, 0, 4);
        }
    }
    // World-space texts: laid out once per change at a fixed raster size, placed in metres.
    constexpr float kRaster = 48.0f;
    for (const WorldText* w : texts_) {
        if (w->text.empty() || w->color.a <= 0) continue;
        auto& e = textCache_->entries[w];
        e.seen = frame_;
        if (e.text != w->text || e.generation != glyphs_.generation()) {
            TextLayoutRequest rq;
            rq.text = w->text;
            rq.pixelSize = kRaster;
            rq.wrap = false;
            rq.alignX = alignXOf(w->anchor);
            glyphs_.layout(rq, e.layout);
            e.text = w->text;
            e.generation = glyphs_.generation();
        }
        const float k = w->size / std::max(1.0f, glyphs_.lineHeight(kRaster));
        const Transform* t = w->transform();
        const Vector3 o = t->position();
        const Vector3 right = w->faceCamera ? camRight : t->right(), up = w->faceCamera ? camUp : t->up();
        const TextAlignY ay = alignYOf(w->anchor);
        // Laid out in a box of no width: the alignment already centres or
        // right-aligns the lines about x 0; the anchor row picks the height.
        const float dy = ay == TextAlignY::Top ? 0 : ay == TextAlignY::Middle ? e.layout.height * 0.5f : e.layout.height;
        auto place = [&](float x, float y) { return o + right * (x * k) + up * ((dy - y) * k); };
        for (const GlyphQuad& q : e.layout.quads) {
            const Vector3 a = place(q.x0, q.y1), b = place(q.x0, q.y0), c = place(q.x1, q.y0), d = place(q.x1, q.y1);
            push(a, w->color, q.u0, q.v1, 1), push(b, w->color, q.u0, q.v0, 1), push(c, w->color, q.u1, q.v0, 1);
            push(a, w->color, q.u0, q.v1, 1), push(c, w->color, q.u1, q.v0, 1), push(d, w->color, q.u1, q.v1, 1);
        }
    }
    if (frame_ % 300 == 0)
        std::erase_if(textCache_->entries, [this](const auto& kv) { return frame_ - kv.second.seen > 300; });
    if (fx_verts_.empty()) return;

    glyphTexture_.sync();  // glyphs laid out just now are on the GPU before they are drawn
    const ShaderProgram* fxp = fxProgram();
    if (!fxp) return;
    const ShaderProgram& fx = *fxp;
    fx.use();
    gl::UniformMatrix4fv(fx.uniform("uViewProj"), 1, GL_FALSE, v.viewProj.data());
    gl::Uniform3f(fx.uniform("uCameraPos"), v.position.x, v.position.y, v.position.z);
    gl::Uniform3f(fx.uniform("uFogColor"), horizon_.r, horizon_.g, horizon_.b);
    gl::Uniform1f(fx.uniform("uFogDensity"), fogDensity_);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(fxVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, fxVbo_);
    const std::size_t bytes = fx_verts_.size() * sizeof(FxVertex);
    // The second stream of a frame (the nearer depth range's) goes into fresh
    // storage: rewriting what the farther range's draw still reads would make
    // a software rasteriser finish everything queued so far first.
    if (bytes > fxCapacity_ || fxStreamFrame_ == frame_) {
        fxCapacity_ = std::max(fxCapacity_, bytes * 2);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fxCapacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    fxStreamFrame_ = frame_;
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), fx_verts_.data());
    gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(fx_verts_.size()));
    ++stats_.drawCalls;
    gl::BindVertexArray(0);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
}

// ---------------------------------------------------------------- frame

// A far plane a million metres out (the flight's, once above the low
// altitudes) would leave an ordinary depth buffer nothing to tell a runway
// from the ground under it. Such a view is drawn in two ranges, the farther
// first: each has a far/near ratio the buffer holds well, and the depth is
// cleared between them, so everything in the nearer range stands in front.
// Both keep the early depth test a software rasteriser lives by (a depth
// written per pixel would turn it off).
float SceneRenderer::depthSplit(float nearPlane, float farPlane) {
    if (!(farPlane > nearPlane * kMaxLinearDepthRatio)) return 0;
    const float lo = farPlane / kMaxLinearDepthRatio, hi = nearPlane * kMaxLinearDepthRatio;
    if (lo > hi)
        return std::sqrt(farPlane * nearPlane);  // beyond what two ranges hold: share the lack evenly
    return std::clamp(kDepthSplit, lo, hi);
}

int SceneRenderer::depthRanges(const Camera& cam, const View& whole, int width, int height, View* out) const {
    out[0] = whole;
    out[0].holdsFarPlane = true;
    const float split = cam.orthographic ? 0.0f : depthSplit(whole.nearPlane, whole.farPlane);
    if (split <= 0) return 1;
    const float aspect = static_cast<float>(width) / std::max(1, height);
    auto withRange = [&](View& v, float nearPlane, float farPlane) {
        v.nearPlane = nearPlane;
        v.farPlane = farPlane;
        v.proj = Matrix4x4::Perspective(cam.fieldOfView, aspect, nearPlane, farPlane);
        v.viewProj = v.proj * v.view;
        setPlanes(v);
    };
    withRange(out[0], split, whole.farPlane);
    out[0].farRange = true;
    out[1] = whole;
    out[1].holdsFarPlane = false;
    withRange(out[1], whole.nearPlane, split);
    return 2;
}

void SceneRenderer::drawRange(const View& v, bool sky) {
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::FrontFace(GL_CW);  // clockwise seen from the front: the left-handed winding
    gl::Disable(GL_BLEND);
    if (sky) drawSky(v);
    setFrameUniforms(v);
    drawMeshes(v, false);
    drawProjectedShadows(v);
    if (!blended_.empty()) {
        gl::Enable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl::DepthMask(GL_FALSE);
        drawMeshes(v, true);
        gl::DepthMask(GL_TRUE);
        gl::Disable(GL_BLEND);
    }
    drawEffects(v);
}

std::size_t SceneRenderer::firstSeenCamera(const std::vector<const Camera*>& cameras) {
    // Every camera fills the whole screen: one that clears the colour hides
    // all the cameras below it.
    for (std::size_t i = cameras.size(); i-- > 0;)
        if (cameras[i]->clearFlags == Camera::ClearFlags::Skybox || cameras[i]->clearFlags == Camera::ClearFlags::SolidColor)
            return i;
    return 0;
}

// Depth and stencil clear together: one pass over the packed buffer.
constexpr GLbitfield kDepthStencil = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

void SceneRenderer::draw(int width, int height) {
    stats_ = {};
    time_ = Time::time();
    alpha_ = Mathf::Clamp01(static_cast<float>(Time::clock().fixedAccumulator / Time::kFixedDeltaTime));
    collect();
    cameras_.clear();
    for (const Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled()) cameras_.push_back(c);
    // By depth, equal depths in creation order (insertion sort: stable and allocation-free).
    for (std::size_t i = 1; i < cameras_.size(); ++i)
        for (std::size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j) std::swap(cameras_[j], cameras_[j - 1]);

    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, width, height);
    gl::DepthMask(GL_TRUE);
    if (cameras_.empty()) {
        gl::ClearColor(0.05f, 0.07f, 0.1f, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT | kDepthStencil);
        return;
    }
    const Camera* main = Camera::main();
    const Camera* shadowCamera = main ? main : cameras_.front();
    const std::size_t from = firstSeenCamera(cameras_);
    bool first = true;
    for (std::size_t i = 0; i < cameras_.size(); ++i) {
        const Camera* cam = cameras_[i];
        // A camera a later one paints over draws nothing; the shadows still
        // follow the main camera.
        if (i < from && cam != shadowCamera) continue;
        View v;
        setupView(*cam, width, height, v);
        // Haze thick enough to hide the edge of the world, thin enough to see far from the air.
        fogDensity_ = 1.0f / std::clamp(v.farPlane * 0.55f, 300.0f, 9000.0f);
        if (cam == shadowCamera) renderShadows(v);
        if (i < from) continue;
        gl::Viewport(0, 0, width, height);
        switch (cam->clearFlags) {
            case Camera::ClearFlags::Skybox:  // the ground colour below the sky's cells
                gl::ClearColor(ground_.r, ground_.g, ground_.b, 1);
                gl::Clear(GL_COLOR_BUFFER_BIT | kDepthStencil);
                break;
            case Camera::ClearFlags::SolidColor:
                gl::ClearColor(cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, 1);
                gl::Clear(GL_COLOR_BUFFER_BIT | kDepthStencil);
                break;
            case Camera::ClearFlags::Depth: gl::Clear(kDepthStencil); break;
            case Camera::ClearFlags::Nothing:
                if (first) gl::Clear(GL_COLOR_BUFFER_BIT | kDepthStencil);
                break;
        }
        first = false;
        View ranges[2];
        const int n = depthRanges(*cam, v, width, height, ranges);
        for (int r = 0; r < n; ++r) {
            if (r > 0)
                gl::Clear(
                    kDepthStencil);  // the nearer range starts afresh, in front of all the farther one drew
            drawRange(ranges[r], r == 0 && cam->clearFlags == Camera::ClearFlags::Skybox);
        }
    }
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_DEPTH_TEST);
    gl::BindVertexArray(0);
}

}  // namespace sky
