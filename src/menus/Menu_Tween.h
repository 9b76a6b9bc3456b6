#pragma once
// The main page: the title and its controls slide in over the 3D backdrop
// (4.8 s after the first entry since launch, at once on later entries) and
// slide off when another page opens. Entering it writes the main page's
// first-run defaults. ComingFromStart lives in memory for the whole process.
//
// Controls of pages that do not exist yet (leaderboards, achievements,
// sign-in, sharing, more games) are left out of the scene; whatever is not
// set is skipped.
#include "engine/scene/TypeInfo.h"

namespace sky {

class Camera;

class Menu_Tween : public Component {
public:
    static constexpr float kFirstEntryDelay = 4.8f;

    static Menu_Tween* myScript;
    static inline bool ComingFromStart = true;

    GameObject* Ttl_Flight = nullptr;
    Camera* Mcam = nullptr;        // menu camera
    Camera* cam3D = nullptr;       // backdrop camera
    Camera* UpgradeCam = nullptr;  // hangar camera
    GameObject* Bg = nullptr;
    GameObject* Envi3D = nullptr;
    GameObject* Btn_Lb = nullptr;
    GameObject* Btn_Ach = nullptr;
    GameObject* Btn_SignIn = nullptr;
    GameObject* Btn_Share = nullptr;
    GameObject* Btn_Bonus = nullptr;
    GameObject* Btn_Fly = nullptr;
    GameObject* Btn_Opt = nullptr;
    GameObject* Btn_Store = nullptr;
    GameObject* Btn_Mg = nullptr;
    GameObject* Btn_Exit = nullptr;   // the desktop's visible way to the exit page
    GameObject* Btn_Packs = nullptr;  // the packs page
    GameObject* Page = nullptr;       // the main page's root: open while the page is

    void Awake() override;

    void Menu_In();
    void Menu_Out();
    void AfterDelay();

    static void Describe(TypeInfo<Menu_Tween>& t);
};

}  // namespace sky
