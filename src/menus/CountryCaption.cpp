/*
 * Copies the recorded country name into this object's Text on each enable; without a Text nothing
 * happens.
 */
#include "menus/CountryCaption.h"

#include "core/SelectCountryManager.h"
#include "engine/ui/Text.h"

namespace sky {

void CountryCaption::Describe(TypeInfo<CountryCaption>&) {}

void CountryCaption::OnEnable() {
    if (Text* t = GetComponent<Text>()) t->text = SelectCountryManager::LevelsIncountry;
}

SKY_COMPONENT(CountryCaption)

}  // namespace sky
