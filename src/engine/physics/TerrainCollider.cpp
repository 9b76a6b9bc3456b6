/*
 * Turns either stored samples or a named recipe into a grid of heights, and answers how high the
 * ground is at a world point. The setters store what they are given unchecked, mark the cached
 * grid stale and call shapeChanged; problem() judges the settings later, at validation and before
 * each height query. buildHeights makes the grid as fractions, and SampleHeight keeps one such
 * grid between calls, scaling it to metres as it reads. An empty recipe is the switch that makes
 * the stored samples count.
 */
#include "engine/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/physics/Rigidbody.h"

namespace sky {

SKY_COMPONENT(TerrainCollider)

void TerrainCollider::Describe(TypeInfo<TerrainCollider>& t) {
    describeCollider(t);
    // Shared by the setters below: without clearing the flag, SampleHeight would keep answering
    // from the old grid.
    auto changed = [](TerrainCollider& c) {
        c.sampleCacheValid_ = false;
        c.shapeChanged();
    };
    t.property<int>(
         "resolution", [](const TerrainCollider& c) { return c.resolution_; },
         [changed](TerrainCollider& c, const int& v) {
             c.resolution_ = v;
             changed(c);
         })
        .property<Vector3>(
            "size", [](const TerrainCollider& c) { return c.size_; },
            [changed](TerrainCollider& c, const Vector3& v) {
                c.size_ = v;
                changed(c);
            })
        .property<std::vector<float>>(
            "heights", [](const TerrainCollider& c) { return c.heights_; },
            [changed](TerrainCollider& c, const std::vector<float>& v) {
                c.heights_ = v;
                // A recipe left in place would win over the new samples, since problem() and
                // buildHeights read them only when it is empty.
                c.recipe_.clear();
                changed(c);
            })
        .property<std::string>(
            "recipe", [](const TerrainCollider& c) { return c.recipe_; },
            [changed](TerrainCollider& c, const std::string& v) {
                c.recipe_ = v;
                changed(c);
            })
        .property<int>(
            "seed", [](const TerrainCollider& c) { return c.seed_; },
            [changed](TerrainCollider& c, const int& v) {
                c.seed_ = v;
                changed(c);
            })
        .property<float>(
            "hillCount", [](const TerrainCollider& c) { return c.hillCount_; },
            [changed](TerrainCollider& c, const float& v) {
                c.hillCount_ = v;
                changed(c);
            })
        .validate([](const TerrainCollider& c) -> std::string {
            std::string p = c.problem();
            if (!p.empty()) return p;
            if (c.gameObject() && c.gameObject()->GetComponentInParent<Rigidbody>())
                return "a terrain cannot move with a Rigidbody (remove the Rigidbody above it)";
            return {};
        });
}

void TerrainCollider::setHeights(int resolution, Vector3 size, std::vector<float> heights) {
    resolution_ = resolution;
    size_ = size;
    heights_ = std::move(heights);
    recipe_.clear();
    sampleCacheValid_ = false;
    shapeChanged();
}

void TerrainCollider::setRecipe(std::string recipe, int resolution, Vector3 size, int seed, float hillCount) {
    recipe_ = std::move(recipe);
    resolution_ = resolution;
    size_ = size;
    seed_ = seed;
    hillCount_ = hillCount;
    sampleCacheValid_ = false;
    shapeChanged();
}

std::string TerrainCollider::problem() const {
    // Two samples per side make the smallest field, a single cell; the grid divides by resolution
    // - 1 and SampleHeight indexes cells up to resolution - 2.
    if (resolution_ < 2 || resolution_ > 4097)
        return "resolution must be from 2 to 4097 (got " + std::to_string(resolution_) + ")";
    if (!(size_.x > 0) || !(size_.z > 0) || size_.y < 0)
        return "size must be greater than 0 along x and z and not negative along y";
    if (recipe_.empty()) {
        std::size_t want = static_cast<std::size_t>(resolution_) * static_cast<std::size_t>(resolution_);
        if (heights_.size() != want)
            return "heights must have resolution * resolution = " + std::to_string(want) + " values (got " +
                   std::to_string(heights_.size()) + ")";
        // The negated range test also catches NaN, which a plain h < 0 || h > 1 would let through.
        for (float h : heights_)
            if (!(h >= 0 && h <= 1)) return "heights must be from 0 to 1 (fractions of size.y)";
        return {};
    }
    if (recipe_ != "flat" && recipe_ != "hills") return "recipe '" + recipe_ + "' is not one of flat, hills";
    if (recipe_ == "hills" && !(hillCount_ > 0 && hillCount_ <= 1000))
        return "hillCount must be from 0 to 1000";
    return {};
}

namespace {

// Integer hash to [0, 1]: the same hills on every machine.
float lattice(std::uint32_t seed, int x, int z) {
    // Unsigned arithmetic wraps by definition, so large seeds and negative coordinates are fine
    // here.
    std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                      static_cast<std::uint32_t>(z) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Only the low 24 bits are kept because a float holds such integers exactly; both 0 and 1 can
    // come out.
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

float smoothNoise(std::uint32_t seed, float x, float z) {
    float fx = std::floor(x), fz = std::floor(z);
    int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
    float u = x - fx, v = z - fz;
    // Eases the fraction so the slope is 0 at the lattice points and neighbouring cells join
    // without a crease: 0.25 becomes 0.0625 * 2.5 = 0.15625.
    u = u * u * (3 - 2 * u);
    v = v * v * (3 - 2 * v);
    float a = lattice(seed, ix, iz), b = lattice(seed, ix + 1, iz);
    float c = lattice(seed, ix, iz + 1), d = lattice(seed, ix + 1, iz + 1);
    // Blends along x on the two z edges of the cell, then along z between those two results.
    return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

}  // namespace

void TerrainCollider::buildHeights(std::vector<float>& out) const {
    const int n = std::clamp(resolution_, 2, 4097);
    out.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0f);
    if (recipe_.empty()) {
        // Accepts a list of the wrong length: surplus values are ignored and missing ones stay 0.
        for (std::size_t i = 0; i < out.size() && i < heights_.size(); ++i)
            out[i] = std::clamp(heights_[i], 0.0f, 1.0f);
        return;
    }
    if (recipe_ != "hills") return;
    const std::uint32_t seed = static_cast<std::uint32_t>(seed_);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // Maps the grid onto hillCount lattice cells: with 33 samples and hillCount 4, x = 16
            // gives 16 / 32 * 4 = 2.
            float fx = static_cast<float>(x) / static_cast<float>(n - 1) * hillCount_;
            float fz = static_cast<float>(z) / static_cast<float>(n - 1) * hillCount_;
            float sum = 0, amp = 1, total = 0;
            for (int o = 0; o < 3; ++o) {
                // Three layers are summed, each twice as fine and half as strong as the one
                // before. The shifted seed gives each layer its own pattern.
                sum += smoothNoise(seed + static_cast<std::uint32_t>(o) * 101u, fx, fz) * amp;
                total += amp;
                fx *= 2;
                fz *= 2;
                amp *= 0.5f;
            }
            // The weights add up to 1 + 0.5 + 0.25 = 1.75, so the division brings the sum back
            // into 0 to 1.
            out[static_cast<std::size_t>(z) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x)] =
                sum / total;
        }
}

bool TerrainCollider::SampleHeight(Vector3 worldPoint, float& height) const {
    // Past this test resolution_ lies within buildHeights' clamp, so the n used below matches the
    // row length of the cached grid.
    if (!problem().empty()) return false;
    if (!sampleCacheValid_) {
        buildHeights(sampleCache_);
        sampleCacheValid_ = true;
    }
    const Transform* t = transform();
    Vector3 scale = t->lossyScale();
    // Scale is folded into the size here because the inverse transform below undoes only position
    // and rotation.
    Vector3 size = Vector3::Scale(size_, Vector3(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)));
    // Work in the field's own unscaled frame: corner at the origin.
    Vector3 local = Quaternion::Inverse(t->rotation()) * (worldPoint - t->position());
    const int n = resolution_;
    float gx = local.x / size.x * static_cast<float>(n - 1);
    float gz = local.z / size.z * static_cast<float>(n - 1);
    if (gx < 0 || gz < 0 || gx > static_cast<float>(n - 1) || gz > static_cast<float>(n - 1)) return false;
    // A point on the far edge belongs to the last cell: with 33 samples, gx = 32 gives x = 31 and
    // u = 1, so x + 1 stays inside the row.
    int x = std::min(static_cast<int>(gx), n - 2), z = std::min(static_cast<int>(gz), n - 2);
    float u = gx - static_cast<float>(x), v = gz - static_cast<float>(z);
    auto h = [&](int i, int j) {
        return sampleCache_[static_cast<std::size_t>(j) * static_cast<std::size_t>(n) +
                            static_cast<std::size_t>(i)] *
               size.y;
    };
    // Each cell is split along the diagonal from (x+1, z) to (x, z+1), as the collider's triangles are.
    float y;
    // Each half is a plane measured from its own right-angled corner. At u = v = 0.75 the second
    // applies: it starts at (x+1, z+1) and goes back 0.25 along each axis.
    if (u + v <= 1)
        y = h(x, z) + (h(x + 1, z) - h(x, z)) * u + (h(x, z + 1) - h(x, z)) * v;
    else
        y = h(x + 1, z + 1) + (h(x, z + 1) - h(x + 1, z + 1)) * (1 - u) +
            (h(x + 1, z) - h(x + 1, z + 1)) * (1 - v);
    height = (t->position() + t->rotation() * Vector3(local.x, y, local.z)).y;
    return true;
}

}  // namespace sky
