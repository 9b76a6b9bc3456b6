/*
 * Shows the task of the selected level when the component starts. Task_In starts the fades of the
 * page's elements, then picks the task text from the level run by the stored training stage;
 * Task_0ut hides the panel and its backing element. Elements left unset are skipped throughout.
 */
#include "core/TaskPopUp.h"

#include <string>
#include <vector>

#include "core/LevelManager.h"
#include "core/MyGamePrefs.h"
#include "engine/scene/Partner.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"

namespace sky {

TaskPopUp* TaskPopUp::myScript = nullptr;

namespace {

void fadeIn(GameObject* element) {
    // The fade settings are the element's own (scene values).
    if (element) Partner::call(Partner::findOn(element, "AlphaScript"), "AlphFade");
}

Text* textOf(GameObject* element) {
    if (!element) return nullptr;
    // A text on the element itself wins over one below it; the search below takes in inactive
    // children.
    if (Text* t = element->GetComponent<Text>()) return t;
    return element->GetComponentInChildren<Text>(true);
}

void setText(GameObject* element, const std::string& s) {
    if (Text* t = textOf(element)) t->text = s;
}

// Entry level - 1 of a per-level list; "" when the list is shorter.
std::string taskFor(const std::vector<std::string>& list, int level) {
    // Levels count from 1, so level 1 reads entry 0; level 0 gives -1 and falls to the empty
    // string.
    const int i = level - 1;
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : std::string();
}

}  // namespace

void TaskPopUp::Describe(TypeInfo<TaskPopUp>& t) {
    t.field("TaskAlpha", &TaskPopUp::TaskAlpha)
        .field("TaskPanel", &TaskPopUp::TaskPanel)
        .field("Ttl_Task", &TaskPopUp::Ttl_Task)
        .field("Text_Task", &TaskPopUp::Text_Task)
        .field("Btn_Start", &TaskPopUp::Btn_Start)
        .field("Text_TaskShow", &TaskPopUp::Text_TaskShow)
        .field("Text_Star1", &TaskPopUp::Text_Star1)
        .field("Text_Star2", &TaskPopUp::Text_Star2)
        .field("Text_Star3", &TaskPopUp::Text_Star3)
        .operation("Task_In", &TaskPopUp::Task_In)
        .operation("Task_0ut", &TaskPopUp::Task_0ut)
        .instance(&TaskPopUp::myScript);
}

void TaskPopUp::Start() {
    Task_In();
}

void TaskPopUp::Task_In() {
    // The fades come before the test for a level run, so they start even without one, and the
    // texts then keep what they held.
    for (GameObject* e : {TaskAlpha, TaskPanel, Ttl_Task, Text_Task, Btn_Start, Text_TaskShow, Text_Star1,
                          Text_Star2, Text_Star3})
        fadeIn(e);

    const LevelManager* lm = LevelManager::myScript;
    if (!lm) return;  // no level run: no task to show
    // Stage 3 and later show the level's own task; stages up to 2 show the help task and put 500
    // in the first star's text.
    if (PlayerPrefs::GetInt(MyGamePrefs::Training) > 2) {
        setText(Text_TaskShow, taskFor(lm->LevelTask, lm->Selected_Level));
    } else {
        setText(Text_TaskShow, taskFor(lm->HelpTask, lm->Selected_Level));
        setText(Text_Star1, "500");
    }
}

void TaskPopUp::Task_0ut() {
    if (TaskPanel) TaskPanel->SetActive(false);
    if (TaskAlpha) TaskAlpha->SetActive(false);
}

SKY_COMPONENT(TaskPopUp)

}  // namespace sky
