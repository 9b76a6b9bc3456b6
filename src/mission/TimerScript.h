#pragma once
// The level countdown on the heads-up display, as minutes and seconds
// ("01:05"), red in the last five seconds. It runs while not stopped and the
// flight is in play; at zero it hands the run to the game manager's
// time-out offer, which stops it until a continue adds 30 s or the run ends.
#include "engine/scene/TypeInfo.h"

namespace sky {

class Text;

class TimerScript : public Component {
public:
    static TimerScript* myScript;

    float TimerTimeInSec = 0;  // time left, seconds
    int min = 0;               // last shown minutes and seconds
    int sec = 0;
    Text* Text_Time = nullptr;
    bool Is_Stop = false;  // halted: offers, completion, failure

    static constexpr float kRedBelow = 5.0f;  // seconds

    void Update() override;

    static void Describe(TypeInfo<TimerScript>& t);

private:
    void show();
    // The read-out last formatted, for the count it shows: formatted again
    // only when the count changes (once a second, not every frame).
    char shown_[32] = {};
    int shownCount_ = -1;
};

}  // namespace sky
