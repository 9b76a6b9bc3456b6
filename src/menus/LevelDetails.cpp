/*
 * Decides from the stored level count whether a level button is open or locked, and turns a press
 * on an open one into a level start. CheckLockTheme1 writes the verdict into the label, and
 * Selectnow reads that same label back, so the refresh made on enable has to come before a press.
 * The country is taken from StartCountryManger::StoredIndex, which the country page sets.
 */
#include "menus/LevelDetails.h"

#include "core/MenuManager.h"
#include "core/MyGamePrefs.h"
#include "core/Phase_Tween.h"
#include "core/StartCountryManger.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace sky {

LevelDetails* LevelDetails::myScript = nullptr;

namespace {
// Doubles as the locked flag: Selectnow compares the label with this constant, so the text shown
// and the text tested must stay the same.
constexpr const char* kLocked = "Locked";

Text* labelOf(const GameObject* o) {
    return o ? o->GetComponent<Text>() : nullptr;
}
}  // namespace

void LevelDetails::Describe(TypeInfo<LevelDetails>& t) {
    t.field("No_Level", &LevelDetails::No_Level)
        .field("Text_LName", &LevelDetails::Text_LName)
        .field("Lock", &LevelDetails::Lock)
        .field("Distination_txt", &LevelDetails::Distination_txt)
        .operation("CheckLockTheme1", &LevelDetails::CheckLockTheme1)
        .operation("Selectnow", &LevelDetails::Selectnow)
        .instance(&LevelDetails::myScript);
}

int LevelDetails::unlockedInCountry() {
    // An index with no level count (outside the ten countries) reads as all locked.
    const char* key = MyGamePrefs::levelCountKey(StartCountryManger::StoredIndex);
    return key ? PlayerPrefs::GetInt(key) : 0;
}

void LevelDetails::OnEnable() {
    CheckLockTheme1();
}

void LevelDetails::CheckLockTheme1() {
    Text* label = labelOf(Text_LName);
    // With a count of 3, levels 1 to 3 are open and level 4 is locked; a count of 0 locks level 1
    // as well.
    if (unlockedInCountry() < No_Level) {
        if (Lock) Lock->SetActive(true);
        if (label) {
            label->text = kLocked;
            label->color = Color::white();
        }
    } else {
        if (Lock) Lock->SetActive(false);
        if (label) label->text = "Level " + std::to_string(No_Level);
        // The Button sits on the label's parent object, not on the label.
        if (Text_LName && Text_LName->transform()->parent())
            if (auto* b = Text_LName->transform()->parent()->gameObject()->GetComponent<Button>())
                b->setEnabled(true);
        if (Phase_Tween* pt = Phase_Tween::myScript; pt && pt->firlstLevelUnlockerWithVideo)
            pt->firlstLevelUnlockerWithVideo->gameObject()->SetActive(false);
    }
    if (Distination_txt) {
        const Phase_Tween* pt = Phase_Tween::myScript;
        Distination_txt->text =
            pt ? pt->destinationName(StartCountryManger::StoredIndex, No_Level) : std::string();
    }
}

void LevelDetails::Selectnow(GameObject* mobj) {
    // The pressed object decides which level starts; without one, or when it carries no
    // LevelDetails, this component answers for itself.
    LevelDetails* d = mobj ? mobj->GetComponent<LevelDetails>() : this;
    if (!d) d = this;
    Text* label = labelOf(d->Text_LName);
    if (label && label->text == kLocked) {
        Log::info("Inlock");
        return;
    }
    Log::info("Video Not require..!");
    if (Phase_Tween::myScript) Phase_Tween::myScript->Phase_Out();
    if (MenuManager::myScript) MenuManager::myScript->Load_Theme1Lvl(d->No_Level);
    Log::info("Level select is : " + std::to_string(d->No_Level));
}

SKY_COMPONENT(LevelDetails)

}  // namespace sky
