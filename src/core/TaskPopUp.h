#pragma once
// The task pop-up shown when the gameplay scene opens: its nine elements fade
// in (each carries an AlphaScript set up in the scene) and the task text is
// the level's task, or the training task with "500" on the first star
// caption during the training flight. Its start control hides it and starts
// the flight through the level run.
#include "engine/scene/TypeInfo.h"

namespace sky {

class TaskPopUp : public Component {
public:
    static TaskPopUp* myScript;

    GameObject* TaskAlpha = nullptr;  // backdrop
    GameObject* TaskPanel = nullptr;
    GameObject* Ttl_Task = nullptr;   // title
    GameObject* Text_Task = nullptr;  // caption
    GameObject* Btn_Start = nullptr;
    GameObject* Text_TaskShow = nullptr;  // the task text
    GameObject* Text_Star1 = nullptr;
    GameObject* Text_Star2 = nullptr;
    GameObject* Text_Star3 = nullptr;

    void Start() override;
    void Task_In();
    void Task_0ut();

    static void Describe(TypeInfo<TaskPopUp>& t);
};

}  // namespace sky
