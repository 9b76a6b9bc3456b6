#pragma once
// The page of one ad on the screen, made by AdNetworkService and taken down
// by it. An interstitial counts down ("Close in 3") and then shows its close
// control; a rewarded video fills its progress bar over the video's length
// (real time: the game is paused behind it), can be skipped (no reward) and
// at the end shows its finish control. The back key closes what can be
// closed: the interstitial once its countdown is over, the video by
// skipping it or, at the end, finishing it.
#include <string>

#include "engine/ads/AdSettings.h"
#include "engine/scene/TypeInfo.h"

namespace sky {

class Image;
class Scene;
class Text;

class AdPage : public Component {
public:
    bool IsVideo = false;
    float CloseAfter = 5;     // seconds before an interstitial can be closed
    float VideoSeconds = 15;  // length of a video
    Text* Text_Timer = nullptr;
    Image* ProgressFill = nullptr;
    GameObject* Btn_Close = nullptr;
    GameObject* Btn_Skip = nullptr;
    GameObject* Btn_Finish = nullptr;

    // Builds the page over everything in `scene` (the one that survives loads).
    static GameObject* build(Scene& scene, bool video, const std::string& networkTitle, const AdCreative& ad,
                             float closeAfter, float videoSeconds);

    void Start() override;
    void Update() override;

    void Close();
    void Skip();
    void Finish();
    void Back();

    float elapsed() const { return elapsed_; }

    static void Describe(TypeInfo<AdPage>& t);

private:
    void refresh();
    float elapsed_ = 0;
    bool watched_ = false;
};

}  // namespace sky
