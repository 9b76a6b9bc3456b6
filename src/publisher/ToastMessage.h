#pragma once
// A short message at the bottom of the screen, over every page, for a few
// seconds of real time (a phone's toast): "Video not ready to display".
// Also written to the log as "Toast: <message>".
#include <string>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Text;

class ToastMessage : public Component {
public:
    static ToastMessage* instance;

    GameObject* Panel = nullptr;  // hidden when no toast shows
    Text* Text_Msg = nullptr;
    float Seconds = 2.5f;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void ShowToastMsg(std::string msg);

    static void Describe(TypeInfo<ToastMessage>& t);

private:
    float left_ = 0;
};

}  // namespace sky
