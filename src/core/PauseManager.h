#pragma once
// Pausing a flight. Pause_In shows the pause page and silences everything
// at once; the clock stops 1.5 s later (makeTimeScale), so the page's own
// opening runs first. Leaving the page by any way (resume, home, retry)
// cancels a pending stop and sets the time scale back to 1. The pause
// control and the window losing the focus pause; P (the gamepad's Start
// reaches the game as P) pauses a flight and resumes from the pause page. A
// flight that is over (won, failed) or already paused is left alone, and the
// page opens or closes at most once a frame, so a key press that lands with a
// click never pauses and resumes in one go.
#include <cstdint>

#include "engine/scene/TypeInfo.h"

namespace sky {

class PauseManager : public Component {
public:
    static constexpr float kFreezeDelay = 1.5f;

    static PauseManager* myScript;

    GameObject* PausePage = nullptr;

    void Update() override;

    void Pause_In();
    void Pause_Out();
    void Call_Home();
    void Call_Retry();
    void makeTimeScale();

    bool isPaused() const { return paused_; }

    static void Describe(TypeInfo<PauseManager>& t);

private:
    bool paused_ = false;
    std::uint64_t changedAtFrame_ = ~std::uint64_t{0};  // frame of the last pause or resume
    bool changedThisFrame() const;
    // Cancels a pending stop, time scale 1.
    void leave();
};

}  // namespace sky
