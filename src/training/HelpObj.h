#pragma once
// A trigger volume on a route that raises one hint of the help layer the
// first time the aeroplane (a collider tagged "Body") passes it. Its kind is
// the first flag set, in the order below; a volume with none is a tilt hint.
#include "engine/scene/TypeInfo.h"

namespace sky {

class Collider;

class HelpObj : public Component {
public:
    bool Is_OnlyOnce = true;
    bool WaitHelp = false;
    bool CollectHelp = false;
    bool CheckpointHelp = false;
    bool Speedhelp = false;
    bool landingOffhelp = false;

    void Awake() override { Is_OnlyOnce = true; }
    void Start() override { Is_OnlyOnce = true; }
    void OnTriggerEnter(Collider* other) override;

    static void Describe(TypeInfo<HelpObj>& t);

private:
    void hideVolume();
};

}  // namespace sky
