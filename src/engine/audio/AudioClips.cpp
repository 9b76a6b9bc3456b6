/*
 * Keeps one process-wide map from name to shared clip, which scene fields and sources search;
 * removing a name leaves clips still held elsewhere alive.
 */
#include "engine/audio/AudioClips.h"

#include <map>

namespace sky {
namespace {
std::map<std::string, AudioClipPtr, std::less<>>& clips() {
    // Built on first use, so it exists however early a clip is added; the transparent std::less<>
    // lets find take a string_view without making a string.
    static std::map<std::string, AudioClipPtr, std::less<>> c;
    return c;
}
}  // namespace

bool AudioClips::add(AudioClipPtr clip) {
    if (!clip) return false;
    clips()[clip->name()] = std::move(clip);
    return true;
}

AudioClipPtr AudioClips::find(std::string_view name) {
    auto it = clips().find(name);
    return it == clips().end() ? nullptr : it->second;
}

bool AudioClips::remove(std::string_view name) {
    auto it = clips().find(name);
    if (it == clips().end()) return false;
    clips().erase(it);
    return true;
}

void AudioClips::clear() {
    clips().clear();
}

std::vector<std::string> AudioClips::names() {
    std::vector<std::string> out;
    for (const auto& [n, c] : clips()) out.push_back(n);
    return out;
}

}  // namespace sky
