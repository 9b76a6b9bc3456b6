/*
 * Steers the player from the menu towards a flight: the stored training stage picks between
 * loading the training scene, showing the training pop-ups and going on to the countries.
 * showCountries and Phase_In enter through route, which hands over to OnDoneCountrySelection once
 * training is past. From there the country page or, when ComingFromPlayArea is set, the level page
 * opens. Awake must record the controls' home positions before Phase_Out slides them away, because
 * OpenLevels uses those records to bring them back.
 */
#include "core/Phase_Tween.h"

#include "core/AdPageEvent.h"
#include "core/LoadingManager.h"
#include "core/MenuManager.h"
#include "core/MyGamePrefs.h"
#include "core/StartCountryManger.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/Partner.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

namespace sky {

Phase_Tween* Phase_Tween::myScript = nullptr;

namespace {
void show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
// A list shorter than expected yields null, which show and slideX skip, so a scene may leave
// entries out.
GameObject* at(const std::vector<GameObject*>& v, std::size_t i) {
    return i < v.size() ? v[i] : nullptr;
}
void slideX(GameObject* o, float x, float seconds = 0.5f, EaseType ease = EaseType::easeOutSine) {
    if (!o) return;
    ValueAnimation a;
    a.target = o;
    a.quantity = TweenQuantity::PositionX;
    a.toValue = x;
    a.duration = seconds;
    a.ease = ease;
    a.isLocal = true;
    Tweens::play(a);
}
void buttonSound() {
    Partner::call("SoundsManager", "PlaySound", std::string("Sound_Button"));
}
int training() {
    return PlayerPrefs::GetInt(MyGamePrefs::Training);
}
}  // namespace

void Phase_Tween::Describe(TypeInfo<Phase_Tween>& t) {
    t.field("RefObj", &Phase_Tween::RefObj)
        .field("Btn_Back", &Phase_Tween::Btn_Back)
        .field("Btn_Mg", &Phase_Tween::Btn_Mg)
        .field("Btn_BackA", &Phase_Tween::Btn_BackA)
        .field("Btn_NextA", &Phase_Tween::Btn_NextA)
        .field("Ttl_Phase", &Phase_Tween::Ttl_Phase)
        .field("Phases", &Phase_Tween::Phases)
        .field("Stages", &Phase_Tween::Stages)
        .field("Text_Unlck", &Phase_Tween::Text_Unlck)
        .field("LevelSelection", &Phase_Tween::LevelSelection)
        .field("TrainingPop", &Phase_Tween::TrainingPop)
        .field("CountrySelection", &Phase_Tween::CountrySelection)
        .field("DNames", &Phase_Tween::DNames)
        .field("firlstLevelUnlockerWithVideo", &Phase_Tween::firlstLevelUnlockerWithVideo)
        .operation("showCountries", &Phase_Tween::showCountries)
        .operation("Phase_In", &Phase_Tween::Phase_In)
        .operation("OpenLevels", &Phase_Tween::OpenLevels)
        .operation("Phase_Out", &Phase_Tween::Phase_Out)
        .operation("OnDoneCountrySelection", &Phase_Tween::OnDoneCountrySelection)
        .operation("openCountrySelection", &Phase_Tween::openCountrySelection)
        .operation("ContinueTrain", &Phase_Tween::ContinueTrain)
        .instance(&Phase_Tween::myScript);
}

// Gathers the controls that have a home position to return to. Nulls are erased because Awake and
// OpenLevels dereference the entries without a check.
std::vector<GameObject*> Phase_Tween::slid() const {
    std::vector<GameObject*> v{Btn_Back, Btn_Mg, Btn_BackA, Btn_NextA};
    for (std::size_t i = 0; i < 3; ++i) {
        v.push_back(at(Phases, i));
        v.push_back(at(Stages, i));
    }
    v.push_back(at(Text_Unlck, 0));
    v.push_back(at(Text_Unlck, 1));
    std::erase(v, nullptr);
    return v;
}

void Phase_Tween::Awake() {
    // Taken before any slide; a position read after Phase_Out would make the off-screen place the
    // home.
    for (GameObject* o : slid()) homeX_.emplace_back(o, o->transform()->localPosition().x);
}

// The country is 0-based and the level 1-based: country 2, level 1 reads DNames[2][0]. Anything
// outside the lists gives an empty name.
std::string Phase_Tween::destinationName(int country, int level) const {
    if (country < 0 || country >= static_cast<int>(DNames.size())) return {};
    const auto& names = DNames[static_cast<std::size_t>(country)];
    if (level < 1 || level > static_cast<int>(names.size())) return {};
    return names[static_cast<std::size_t>(level - 1)];
}

void Phase_Tween::route() {
    // Stages up to 2 load the training flight, stage 3 shows two pop-ups, and from 4 on the
    // countries open. The 0 passed on means that no country is unlocked along the way.
    const int stage = training();
    if (stage <= 2) {
        LoadingManager::SceneName = "GameplayEurope";
        if (MenuManager::myScript) MenuManager::myScript->LoadGame();
    } else if (stage == 3) {
        show(at(TrainingPop, 0), true);
        show(at(TrainingPop, 1), true);
    } else {
        OnDoneCountrySelection(0);
    }
}

void Phase_Tween::showCountries() {
    show(RefObj, true);
    Log::info(" A Training  " + std::to_string(training()));
    route();
    AdPageEvent::RunActions(AdPageEvent::PageType::LvlSelection,
                            PlayerPrefs::GetInt(MyGamePrefs::Selected_Level));
}

void Phase_Tween::Phase_In(int value) {
    show(RefObj, true);
    Log::info("Phase_In " + std::to_string(value));
    // The value -1 goes straight to the level page and bypasses the training stage; other values
    // are only logged before routing.
    if (value == -1) {
        show(LevelSelection, true);
        return;
    }
    route();
}

// The fader is reached by component name, so this code needs none of its type. Its settings are
// written before AlphFade is called, and a title without the component is left as it is.
void Phase_Tween::fadeTitle(float to, float seconds) {
    Component* fader = Partner::findOn(Ttl_Phase, "AlphaScript");
    if (!fader) return;
    Partner::set(fader, "Delay", 0);
    Partner::set(fader, "TimeInSec", seconds);
    Partner::set(fader, "AlphaValue", to);
    Partner::call(fader, "AlphFade");
}

void Phase_Tween::OpenLevels() {
    show(RefObj, true);
    show(at(CountrySelection, 0), false);
    if (MenuManager::myScript) MenuManager::myScript->GameState = MenuManager::MenuState::Phase1;
    buttonSound();
    fadeTitle(1, 0.5f);
    // Only controls away from home get a tween, so reopening a page that is already in place
    // starts no needless animation.
    for (const auto& [o, x] : homeX_)
        if (o->transform()->localPosition().x != x) slideX(o, x);
    show(LevelSelection, true);
}

void Phase_Tween::Phase_Out() {
    // Leaving drops the return-from-flight mark; otherwise the next OnDoneCountrySelection would
    // jump to the levels instead of the country page.
    ComingFromPlayArea = false;
    show(at(CountrySelection, 0), false);
    fadeTitle(0, 0.2f);
    slideX(Btn_Back, -1500);
    slideX(Btn_Mg, 1500);
    slideX(Btn_BackA, -1500);
    slideX(Btn_NextA, 1500);
    for (std::size_t i = 0; i < 3; ++i) {
        slideX(at(Phases, i), -1500);
        slideX(at(Stages, i), 1500);
    }
    slideX(at(Text_Unlck, 1), 0);
    slideX(at(Text_Unlck, 0), 0);
    show(LevelSelection, false);
    show(RefObj, false);
}

void Phase_Tween::OnDoneCountrySelection(int SetIndex) {
    show(at(TrainingPop, 0), false);
    Log::info("OnDoneCountrySelection " + std::to_string(SetIndex));
    // SetIndex is only a yes or no here: any value but 0 opens the country held in StoredIndex, so
    // StoredIndex has to be set before this call. A country without a key stores nothing.
    if (SetIndex != 0)
        if (const char* key = MyGamePrefs::countryKey(StartCountryManger::StoredIndex))
            PlayerPrefs::SetInt(key, 1);
    // The post-training pop-up can sit over the hangar: closing it leaves the
    // player there to pick an aeroplane, whose FLY leads on to the countries
    // (a country page over the hangar would leave two pages open at once).
    if (GameObject* hangar = Partner::getObject(Partner::find("Upgrade_Tween"), "UpgradePage");
        hangar && hangar->activeInHierarchy())
        return;
    if (ComingFromPlayArea)
        OpenLevels();
    else
        show(at(CountrySelection, 0), true);
}

void Phase_Tween::openCountrySelection() {
    ComingFromPlayArea = false;
    show(LevelSelection, false);
    show(at(CountrySelection, 0), true);
}

void Phase_Tween::ContinueTrain(int Num) {
    auto slideAway = [](GameObject* pop) {
        if (!pop) return;
        slideX(pop, pop->transform()->position().x - 3000, 0.5f, EaseType::easeInBack);
        pop->SetActive(false);
    };
    if (Num == 3) {
        slideAway(at(TrainingPop, 3));
    } else if (Num == 1) {
        slideAway(at(TrainingPop, 1));
        // Finishing with pop-up 1 chooses country 0 and stores it as open before the next page is
        // picked. OnDoneCountrySelection also hides pop-up 0, so both pop-ups shown by route are
        // closed.
        StartCountryManger::StoredIndex = 0;
        PlayerPrefs::SetInt(MyGamePrefs::CountryData[0], 1);
        OnDoneCountrySelection(0);
    }
    // Written for whatever Num was passed. Stage 5 falls in route's last branch, so later entries
    // no longer load training or show its pop-ups.
    PlayerPrefs::SetInt(MyGamePrefs::Training, 5);
}

SKY_COMPONENT(Phase_Tween)

}  // namespace sky
