#pragma once
// The level page's subtitle: the name of the country whose levels are shown,
// as the country page recorded it (empty until a country was chosen).
#include "engine/scene/TypeInfo.h"

namespace sky {

class CountryCaption : public Component {
public:
    void OnEnable() override;

    static void Describe(TypeInfo<CountryCaption>& t);
};

}  // namespace sky
