/*
 * Hands out textures for pictures, found by file name or already in memory, making each on first
 * request and remembering failures too, so a repeated request costs one lookup. The cache owns
 * what it returns: a pointer is good until the entry is cleared, collected or rebuilt, and the
 * revision number tells holders that this may have happened.
 */
#include "engine/render/PictureCache.h"

#include <filesystem>

#include "engine/log/Log.h"
#include "engine/render/ImageDecoder.h"
#include "engine/ui/Picture.h"

namespace sky {

const GpuTexture* PictureCache::byName(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = named_.find(name); it != named_.end()) return it->second.get();
    std::unique_ptr<GpuTexture> tex;
    // A name is a file name inside the pictures folder, never a path out of it.
    if (name.find("..") == std::string::npos && name.find('/') == std::string::npos) {
        for (const char* ext : {".png", ".jpg", ".jpeg"}) {
            const std::string path = contentDir_ + "/pictures/" + name + ext;
            // With an error code, a failing file system check counts as absent instead of
            // throwing.
            std::error_code ec;
            if (!std::filesystem::exists(path, ec)) continue;
            Picture img;
            std::string error;
            if (!ImageDecoder::load(path, img, error)) {
                Log::warning("picture '" + name + "': " + error);
                // The first file that exists decides: a broken .png isn't replaced by a .jpg of
                // the same name.
                break;
            }
            tex = std::make_unique<GpuTexture>();
            tex->upload(GpuTexture::Format::Rgba8, img.width, img.height, img.rgba.data(), true, true);
            break;
        }
    }
    ++revision_;
    if (!tex) Log::warning("picture '" + name + "' not found in " + contentDir_ + "/pictures; drawn as a plain rectangle");
    return (named_[name] = std::move(tex)).get();
}

const GpuTexture* PictureCache::byPicture(const std::shared_ptr<const Picture>& picture) {
    if (!picture) return nullptr;
    auto it = runtime_.find(picture.get());
    // A new picture can be allocated at a dead one's address, so a matching key isn't enough; an
    // expired owner means the texture belongs to the old picture and must be rebuilt.
    if (it != runtime_.end() && !it->second.owner.expired()) return it->second.texture.valid() ? &it->second.texture : nullptr;
    ++revision_;
    Runtime& r = runtime_[picture.get()];
    r.owner = picture;
    r.texture.destroy();
    if (picture->valid()) r.texture.upload(GpuTexture::Format::Rgba8, picture->width, picture->height, picture->rgba.data(), true, true);
    else Log::warning("picture '" + picture->name + "' has no valid pixels; drawn as a plain rectangle");
    return r.texture.valid() ? &r.texture : nullptr;
}

void PictureCache::collect() {
    if (std::erase_if(runtime_, [](const auto& kv) { return kv.second.owner.expired(); }) > 0) ++revision_;
}

void PictureCache::clear() {
    named_.clear();
    runtime_.clear();
    ++revision_;
}

}  // namespace sky
