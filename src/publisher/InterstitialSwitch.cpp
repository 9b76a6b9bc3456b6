/*
 * Keeps the options label in step with the stored interstitial choice, which is read back through
 * AdManager on each refresh instead of being cached here.
 */
#include "publisher/InterstitialSwitch.h"

#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "publisher/AdManager.h"

namespace sky {

void InterstitialSwitch::Describe(TypeInfo<InterstitialSwitch>& t) {
    t.field("Label", &InterstitialSwitch::Label)
        .field("Text_On", &InterstitialSwitch::Text_On)
        .field("Text_Off", &InterstitialSwitch::Text_Off)
        .operation("Toggle", &InterstitialSwitch::Toggle);
}

void InterstitialSwitch::Start() {
    show();
}

void InterstitialSwitch::Toggle() {
    // Flips what AdManager reports now; the new value must be stored before show() runs, since
    // show() reads it again.
    const bool off = !AdManager::interstitialsOff();
    PlayerPrefs::SetString(AdManager::kNoInterstitialsKey, off ? "true" : "false");
    Log::info(off ? "Options: ads between screens off" : "Options: ads between screens on");
    show();
}

void InterstitialSwitch::show() {
    if (Label) Label->text = AdManager::interstitialsOff() ? Text_Off : Text_On;
}

SKY_COMPONENT(InterstitialSwitch)

}  // namespace sky
