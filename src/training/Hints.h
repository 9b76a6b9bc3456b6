#pragma once
// One tip, picked at random from HintsText, shown in Text_Hint when it
// starts and on each SetHint.
#include <string>
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Text;

class Hints : public Component {
public:
    static Hints* myScript;

    Text* Text_Hint = nullptr;
    std::vector<std::string> HintsText;

    void Awake() override;
    void Start() override { SetHint(); }
    void OnDestroy() override;
    void SetHint();

    static void Describe(TypeInfo<Hints>& t);
};

}  // namespace sky
