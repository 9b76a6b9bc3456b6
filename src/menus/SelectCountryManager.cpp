/*
 * Keeps the country cards in step with the stored country flags and turns a press on an open card
 * into the level page. A button's slot in SelectButtons is its country index when drawing, while a
 * press takes the index from the object's name, so the two must agree. A press sets the shared
 * StoredIndex, which the level buttons and Phase_Tween read, and then opens the levels after a
 * short delay.
 */
#include "core/SelectCountryManager.h"

#include <charconv>

#include "core/MyGamePrefs.h"
#include "core/Phase_Tween.h"
#include "core/StartCountryManger.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sky {

SelectCountryManager* SelectCountryManager::mee = nullptr;

namespace {
// Returns null for a missing object or an index out of range, so lookups can be chained and
// checked once at the end.
GameObject* childOf(const GameObject* o, int i) {
    if (!o || i < 0 || i >= o->transform()->childCount()) return nullptr;
    return o->transform()->GetChild(i)->gameObject();
}
GameObject* parentOf(const GameObject* o) {
    return o && o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr;
}
// Only a stored 1 counts as open; an index without a key is closed.
bool countryOpen(int index) {
    const char* key = MyGamePrefs::countryKey(index);
    return key && PlayerPrefs::GetInt(key) == 1;
}
void enableImage(GameObject* o, bool on) {
    if (Image* img = o ? o->GetComponent<Image>() : nullptr) img->setEnabled(on);
}
// A country button's name is its index; anything else is no country.
bool parseIndex(const std::string& name, int& out) {
    const char* end = name.data() + name.size();
    auto [p, ec] = std::from_chars(name.data(), end, out);
    // The whole name has to be consumed: "3" gives 3, while "3a" and an empty name are refused.
    return ec == std::errc() && p == end;
}
}  // namespace

void SelectCountryManager::Describe(TypeInfo<SelectCountryManager>& t) {
    t.field("SelectButtons", &SelectCountryManager::SelectButtons)
        .operation("OnClickButton", &SelectCountryManager::OnClickButton)
        .operation("CheckButtons", &SelectCountryManager::CheckButtons)
        .operation("OpenChosenLevels", &SelectCountryManager::OpenChosenLevels)
        .instance(&SelectCountryManager::mee);
}

// Child 0 of a button is its label and child 1 the image shown while the country is locked. A
// locked country keeps whatever label text it has.
void SelectCountryManager::refreshLabels() {
    for (std::size_t i = 0; i < SelectButtons.size(); ++i) {
        Button* b = SelectButtons[i];
        if (!b) continue;
        const int index = static_cast<int>(i);
        Log::debug("country " + std::to_string(index) + " " + std::to_string(countryOpen(index)) + " " +
                   (MyGamePrefs::countryKey(index) ? MyGamePrefs::countryKey(index) : "?"));
        GameObject* label = childOf(b->gameObject(), 0);
        if (countryOpen(index)) {
            if (Text* t = label ? label->GetComponent<Text>() : nullptr) t->text = "Select";
            enableImage(childOf(b->gameObject(), 1), false);
        } else {
            enableImage(childOf(b->gameObject(), 1), true);
        }
    }
}

void SelectCountryManager::Start() {
    mee = this;
    refreshLabels();
    CheckButtons();
}

void SelectCountryManager::OnEnable() {
    // The page is shown again after flights and after a country opens.
    if (hasStarted()) {
        refreshLabels();
        CheckButtons();
    }
}

// Every card's overlay follows its country's flag: an open country is never
// left dim, and one locked again (a reset) dims again.
void SelectCountryManager::CheckButtons() {
    for (std::size_t i = 0; i < SelectButtons.size(); ++i) {
        if (!SelectButtons[i]) continue;
        const int index = static_cast<int>(i);
        const bool open = countryOpen(index);
        if (open) Log::debug("m " + std::to_string(index));
        // The overlay belongs to the card, not the button: it is child 2 of the button's parent.
        enableImage(childOf(parentOf(SelectButtons[i]->gameObject()), 2), !open);
    }
}

void SelectCountryManager::OnClickButton(GameObject* _obj) {
    if (!_obj) return;
    int index = 0;
    if (!parseIndex(_obj->name(), index) || !MyGamePrefs::countryKey(index)) {
        Log::warning("SelectCountryManager: '" + _obj->name() + "' is not a country index");
        return;
    }
    // Stored before the lock test, so a press on a locked country still makes it the chosen one,
    // the country that OnDoneCountrySelection opens when given a value other than 0.
    StartCountryManger::StoredIndex = index;
    Log::info("country " + std::to_string(index));
    if (!countryOpen(index)) return;  // a locked country opens nothing
    // Choosing an open country also ends training: with stage 5, Phase_Tween's route goes on to
    // the countries.
    PlayerPrefs::SetInt(MyGamePrefs::Training, 5);
    // The country's title is child 0 of the card; without a Text there the name is left empty and
    // the levels still open.
    GameObject* name = childOf(parentOf(_obj), 0);
    Text* t = name ? name->GetComponent<Text>() : nullptr;
    LevelsIncountry = t ? t->text : std::string();
    CountryIndex = index;
    // The method is named by string, so it must match OpenChosenLevels. The chosen country's
    // fields are filled before the wait starts.
    Invoke("OpenChosenLevels", kOpenDelay);
}

void SelectCountryManager::OpenChosenLevels() {
    if (Phase_Tween::myScript) Phase_Tween::myScript->OpenLevels();
}

SKY_COMPONENT(SelectCountryManager)

}  // namespace sky
