#include "mission/TimerScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/GameManager.h"
#include "engine/scene/Partner.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "mission/GroundCheck.h"

namespace sky {

TimerScript* TimerScript::myScript = nullptr;

void TimerScript::Describe(TypeInfo<TimerScript>& t) {
    t.field("TimerTimeInSec", &TimerScript::TimerTimeInSec)
        .field("min", &TimerScript::min)
        .field("sec", &TimerScript::sec)
        .field("Text_Time", &TimerScript::Text_Time)
        .field("Is_Stop", &TimerScript::Is_Stop)
        .instance(&TimerScript::myScript);
}

void TimerScript::Update() {
    if (Is_Stop) return;
    GameManager* gm = GameManager::myScript;
    if (gm && gm->MyGameState != GameManager::GameState::AtInGame) {
        Is_Stop = true;  // until the level or a continue starts it again
        return;
    }
    if (TimerTimeInSec > 0) {
        TimerTimeInSec -= Time::deltaTime();
        show();
        return;
    }
    // Time is out. If the offer is refused or lapses, the camera lift ends
    // the run: it must report a time-out, not a crash.
    if (GroundCheck::myScript) GroundCheck::myScript->DefeatReason = "TimeOut";
    Partner::call(gm, "Call_AddLife");  // stops this countdown
}

void TimerScript::show() {
    // A frame longer than the time left leaves a small deficit: it shows as 00:00.
    const int c = std::max(0, static_cast<int>(std::ceil(TimerTimeInSec)));
    min = c / 60;
    sec = c % 60;
    if (!Text_Time) return;
    if (c != shownCount_) {
        std::snprintf(shown_, sizeof shown_, "%02d:%02d", min, sec);
        shownCount_ = c;
    }
    if (Text_Time->text != shown_) Text_Time->text = shown_;
    // Only the hue changes: a fade of the read-out keeps its alpha.
    const Color hue = TimerTimeInSec < kRedBelow ? Color::red() : Color::white();
    Text_Time->color = hue.withAlpha(Text_Time->color.a);
}

SKY_COMPONENT(TimerScript)

}  // namespace sky
