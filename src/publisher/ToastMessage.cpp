/*
 * Shows one message at a time on a panel that Update hides again. ShowToastMsg and Update share
 * left_, the seconds still to run, where zero or less means idle.
 */
#include "publisher/ToastMessage.h"

#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace sky {

ToastMessage* ToastMessage::instance = nullptr;

void ToastMessage::Describe(TypeInfo<ToastMessage>& t) {
    t.field("Panel", &ToastMessage::Panel)
        .field("Text_Msg", &ToastMessage::Text_Msg)
        .field("Seconds", &ToastMessage::Seconds)
        .operation("ShowToastMsg", &ToastMessage::ShowToastMsg)
        .instance(&ToastMessage::instance)
        .validate([](const ToastMessage& m) -> std::string {
            return m.Seconds > 0 ? std::string() : "Seconds must be above 0";
        });
}

void ToastMessage::Awake() {
    if (instance && instance != this && !instance->isDestroyed()) return;
    instance = this;
    if (Panel) Panel->SetActive(false);
}

void ToastMessage::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ToastMessage::ShowToastMsg(std::string msg) {
    Log::info("Toast: " + msg);
    if (Text_Msg) Text_Msg->text = msg;
    if (Panel) Panel->SetActive(true);
    // A toast arriving while another shows replaces its text and restarts the full time; nothing
    // is queued.
    left_ = Seconds;
}

void ToastMessage::Update() {
    if (left_ <= 0) return;
    left_ -= Time::unscaledDeltaTime();  // a toast also fades over a paused game
    // Runs once per toast, on the frame that uses up the time; later frames leave at the first
    // check.
    if (left_ <= 0 && Panel) Panel->SetActive(false);
}

SKY_COMPONENT(ToastMessage)

}  // namespace sky
