#pragma once
// The holder of the game's named sounds (music and effects; the aeroplane's
// engine and wind are its own). The start scene makes it and it survives
// every scene load; each field is an object with one AudioSource. Other code
// plays or stops a field's source after checking that myScript exists, or,
// from below this module, through the named operations (PlaySound,
// PlaySoundLoop, StopSound with the field name, e.g. "Sound_Button").
//
// The stored "Sounds" switch holds from launch: "false" mutes everything
// (the listener's master volume), anything else leaves it on.
#include <string>
#include <string_view>

#include "engine/scene/TypeInfo.h"

namespace sky {

class AudioSource;

class SoundsManager : public Component {
public:
    static SoundsManager* myScript;

    GameObject* Sound_Menu = nullptr;      // menu music (looped when played)
    GameObject* Sound_Button = nullptr;    // button presses
    GameObject* Sound_Idle = nullptr;      // engine idle as a flight scene opens
    GameObject* Sound_LC = nullptr;        // level complete
    GameObject* Sound_LF = nullptr;        // level failed
    GameObject* Sound_Blast = nullptr;     // crash
    GameObject* Sound_TakeOff = nullptr;   // menu intro
    GameObject* Sound_InFlight = nullptr;  // menu intro, looped until a flight starts
    // Our own additions: the chimes of the things a flight collects.
    GameObject* Sound_Ring = nullptr;        // a ring flown through (timer rings too)
    GameObject* Sound_Star = nullptr;        // a star collected
    GameObject* Sound_CheckPoint = nullptr;  // a checkpoint passed

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The source of a sound object; null when the object or its source is missing.
    static AudioSource* source(const GameObject* sound);
    // The sound object of a field by name ("Sound_Menu", ...); null for another name.
    GameObject* sound(std::string_view field) const;

    // Restart the named sound from its beginning.
    void PlaySound(std::string field);
    // The same, looping (the menu music, the in-flight loop).
    void PlaySoundLoop(std::string field);
    void StopSound(std::string field);

    static void Describe(TypeInfo<SoundsManager>& t);

private:
    // The manager that was kept; a second start scene's copy gives way to it.
    static SoundsManager* kept_;
};

}  // namespace sky
