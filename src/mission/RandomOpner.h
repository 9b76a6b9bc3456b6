#pragma once
// The boarding scene: one of the buses, picked with the seeded generator
// when the gameplay scene starts, drives up behind the waiting aeroplane
// while the bus camera rides along with it; the passengers walk to the
// aeroplane and step aboard; the screen fades out and in, and the level
// manager starts the task (or, after a mid-station, releases the aeroplane).
//
// The sequence (scaled seconds from StartBus):
//   0     bus camera framed (FObj.ChangeTarget), overlay to black at once
//   0.5   overlay clears over 0.5 s; the bus stands 100 m south of the
//         aeroplane and drives 60 m north over 6 s ("vhmove", from 1.0)
//   6.5   overlay to black over 0.5 s
//   7.5   wheels stop; overlay clears; gameplay camera back; hand-over
//   9.0   passengers back at their stands, standing; the sequence ends
// StopIt (the skip) ends it wherever it is: the drive already under way
// runs to its end, and nothing after the current wait happens, except that
// the overlay clears (skipped while black, the screen would stay black).
#include <cstdint>
#include <vector>

#include "engine/scene/TypeInfo.h"
#include "engine/time/Routine.h"
#include "shared/Vector3.h"

namespace sky {

class AlphaScript;
class FollowCameraBus;

class RandomOpner : public Component {
public:
    static RandomOpner* mee;  // set when it starts

    std::vector<GameObject*> MyBuses;                  // inactive until one is picked
    int randomm = 0;                                   // the picked bus
    GameObject* CamObj = nullptr;                      // bus camera holder, moved under the picked bus
    FollowCameraBus* FObj = nullptr;                   // the boarding scene's camera
    GameObject* MainCam = nullptr;                     // the gameplay camera, off while boarding
    AlphaScript* AlphaObj = nullptr;                   // full-screen fade overlay
    std::vector<GameObject*> AllChars;                 // the six passengers
    Vector3 P1Pos, p2pos, p3pos, p4pos, p5pos, p6pos;  // their stands (local)
    std::uint64_t myroutine = 0;
    // Where the passengers wait: put beside the aeroplane, on the ground the
    // bus stands on, each time a boarding starts (null: left where it is).
    GameObject* PassengerGroup = nullptr;

    void Start() override;
    void OnDestroy() override;

    void StartBus();
    void StopIt();
    // The chosen bus, or null when the scene has none.
    GameObject* bus() const;
    bool running() const;

    static void Describe(TypeInfo<RandomOpner>& t);

private:
    Routine boarding();
    void fade(float alpha, float seconds);
    void handOver();
    void sendPassengers();
    const Vector3& stand(std::size_t i) const;
};

}  // namespace sky
