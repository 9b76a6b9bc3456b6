#pragma once
// The ears of the scene, usually on the camera. Sounds are heard from the
// most recently enabled listener that is active; with none, from the
// origin. The master volume belongs to no listener: it holds for every
// sound and survives scene loads (the sound switch sets it).
#include "engine/scene/TypeInfo.h"

namespace sky {

class AudioListener : public Component {
public:
    static float volume();
    // Clamped to [0, 1].
    static void setVolume(float v);

    void OnEnable() override;
    void OnDisable() override;
    ~AudioListener() override;

    static void Describe(TypeInfo<AudioListener>& t);
};

}  // namespace sky
