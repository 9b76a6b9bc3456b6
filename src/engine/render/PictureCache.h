#pragma once
// Textures for the pictures screen elements name: files under
// <content>/pictures/<name>.png (or .jpg), loaded on first use, and
// pictures decoded at run time, uploaded the first time they are seen and
// dropped once nothing holds them any more. A picture that cannot be
// loaded is logged once and drawn as a plain tinted rectangle.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/GpuTexture.h"

namespace sky {

struct Picture;

class PictureCache {
public:
    void setContentDir(std::string dir) { contentDir_ = std::move(dir); }
    // Null when the picture does not exist or cannot be decoded.
    const GpuTexture* byName(const std::string& name);
    const GpuTexture* byPicture(const std::shared_ptr<const Picture>& picture);
    // Frees textures of run-time pictures nobody holds any more.
    void collect();
    void clear();
    // Changes whenever a texture is made or freed (cached drawings of old ones are stale).
    std::uint64_t revision() const { return revision_; }

private:
    struct Runtime {
        std::weak_ptr<const Picture> owner;
        GpuTexture texture;
    };
    std::uint64_t revision_ = 1;
    std::string contentDir_ = "content";
    std::unordered_map<std::string, std::unique_ptr<GpuTexture>> named_;  // null entry: failed once
    std::unordered_map<const Picture*, Runtime> runtime_;
};

}  // namespace sky
