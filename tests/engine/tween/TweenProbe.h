#pragma once
// A component whose operations the tweens call by name; it writes down what it got.
#include <vector>

#include "engine/scene/TypeInfo.h"
#include "engine/tween/Tweens.h"

namespace sky::test {

class TweenProbe : public Component {
public:
    int done = 0;
    int pings = 0;
    int counted = 0;
    std::vector<float> steps;
    TweenId mine = 0;  // what StopMine stops
    bool destroyInLateUpdate = false;

    static void Describe(TypeInfo<TweenProbe>& t) {
        t.field("done", &TweenProbe::done)
            .operation("Done", &TweenProbe::Done)
            .operation("Ping", &TweenProbe::Ping)
            .operation("Step", &TweenProbe::Step)
            .operation("Count", &TweenProbe::Count)
            .operation("StopMine", &TweenProbe::StopMine);
    }
    void Done() { ++done; }
    void Ping() { ++pings; }
    void Step(float v) { steps.push_back(v); }
    void Count(int n) { counted = n; }
    void StopMine() { Tweens::stop(mine); }
    void LateUpdate() override {
        if (destroyInLateUpdate) Destroy(gameObject());
    }
};

}  // namespace sky::test
