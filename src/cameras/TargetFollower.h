#pragma once
// Base of the camera rigs that chase one object. It owns the target, finds
// the player's aeroplane by its "Player" tag when asked to, and decides when
// the follow step runs: every physics step, after all frame updates, or only
// when game code calls ManualUpdate. Subclasses write the step itself.
#include "engine/scene/TypeInfo.h"

namespace sky {

class Rigidbody;

class TargetFollower : public Component {
public:
    enum class UpdateType { FixedUpdate = 0, LateUpdate = 1, ManualUpdate = 2 };

    GameObject* m_Target = nullptr;
    bool m_AutoTargetPlayer = true;
    UpdateType m_UpdateType = UpdateType::FixedUpdate;
    Rigidbody* targetBody = nullptr;  // the target's body, for rigs that aim along its velocity

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // Runs one follow step now; only does anything with m_UpdateType ManualUpdate.
    void ManualUpdate();
    // Also picks up the new target's rigid body, so velocity-following never
    // reads the body of an object that is no longer followed.
    void SetTarget(GameObject* newTarget);
    void FindAndTargetPlayer();

    GameObject* Target() const { return m_Target; }

    // Fields and operations every follower shares; subclasses call it from Describe.
    template <class T>
    static void DescribeFollower(TypeInfo<T>& t) {
        t.field("m_Target", &TargetFollower::m_Target)
            .field("m_AutoTargetPlayer", &TargetFollower::m_AutoTargetPlayer)
            .enumField("m_UpdateType", &TargetFollower::m_UpdateType,
                       {"FixedUpdate", "LateUpdate", "ManualUpdate"})
            .field("targetBody", &TargetFollower::targetBody)
            .operation("ManualUpdate", &TargetFollower::ManualUpdate)
            .operation("SetTarget", &TargetFollower::SetTarget)
            .operation("FindAndTargetPlayer", &TargetFollower::FindAndTargetPlayer);
    }

protected:
    // One step of following, dt in seconds (the fixed step or the frame time).
    virtual void FollowTarget(float dt) = 0;

private:
    void step(UpdateType moment);
};

}  // namespace sky
