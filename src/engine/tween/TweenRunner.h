#pragma once
// The engine system behind Tweens (whose header has the rules of play).
//
// Tweens live in one vector of slots, reserved up front and reused, so a
// frame of running tweens allocates nothing. Slots are only ever reached by
// index: a callback may play a tween (and so grow the vector) or stop any
// tween, and the walk looks its slot up again after every callback.
//
// Objects are held by plain pointers, so the runner drops what goes away
// before the pointer could dangle: a destroyed object is seen when stepping
// and again after LateUpdate and at render (the end-of-frame collection
// comes after those), and on a scene switch every tween whose objects were
// in the unloaded scene is dropped.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/tween/Tweens.h"

namespace sky {

class Scene;
class Transform;

class TweenRunner final : public EngineSystem {
public:
    TweenRunner();
    ~TweenRunner() override;
    // The running engine's runner; null when there is no engine.
    static TweenRunner* current();

    int order() const override { return 50; }
    const char* name() const override { return "tweens"; }
    void afterUpdate() override;
    void afterLateUpdate() override;
    void render() override;
    void sceneLoaded(Scene& scene) override;

    TweenId play(const ValueAnimation& request);
    bool stop(TweenId id);
    int stopAll(GameObject* object);
    int stopAll();
    int stop(GameObject* object, std::string_view name);
    TweenId find(GameObject* object, std::string_view name) const;
    bool isPlaying(TweenId id) const;
    std::size_t count() const { return active_; }
    // Room for n tweens without allocating.
    void reserve(std::size_t n);

private:
    // An object a tween touches, with the scene it was last seen in.
    struct Watched {
        GameObject* object = nullptr;
        Scene* scene = nullptr;
    };
    struct Callback {
        Watched target;
        bool warned = false;  // missing operation already logged
    };
    // Where a step writes, worked out once when the tween is played: the
    // request cannot change afterwards, and an object keeps its transform.
    enum class Write : std::uint8_t {
        none,  // Value: only the callbacks see it
        localPosition,
        worldPosition,
        localScale,
        localAngles,
        worldAngles,
        localPositionAxis,
        worldPositionAxis,
        scaleAxis,
    };
    // What the frame walk reads, kept apart from the request (names and
    // functions) so a thousand tweens stay a compact array.
    struct Tween {
        TweenId id = 0;
        double clock = 0;  // seconds since the request, on its own clock
        long long cyclesDone = 0;
        Vector3 fromVector, toVector;
        float fromValue = 0, toValue = 0;
        float current = 0;  // what the callbacks are given
        float duration = 0, delay = 0;
        std::uint32_t channels = 0;
        TweenQuantity quantity = TweenQuantity::Value;
        Write write = Write::none;
        std::uint8_t axis = 0;           // of the single-axis writes
        Transform* transform = nullptr;  // the object's, null for a Value tween without one
        EaseType ease = EaseType::linear;
        LoopType loop = LoopType::none;
        bool active = false;
        bool begun = false;
        bool fresh = false;  // played during this frame's walk: first step next frame
        bool isLocal = false;
        bool ignoreTimeScale = false;
        bool hasUpdateFn = false, hasUpdateOp = false;
        Watched object;
        Callback onStart, onUpdate, onComplete;
    };

    void step(std::size_t index, float dt);
    // Each returns false when the tween is gone afterwards (stopped by a callback).
    bool begin(std::size_t index);
    bool applyAndUpdate(std::size_t index, float progress);
    // Sets current and writes it to the target; runs no callback.
    static void apply(Tween& t, float progress);
    static Write writeOf(TweenQuantity q, bool local);
    bool runUpdateCallbacks(std::size_t index);
    void finish(std::size_t index);
    void takeOver(std::size_t index);
    void release(std::size_t index);
    Tween* alive(std::size_t index, TweenId id);
    void sweep();
    void callOperation(Callback& cb, const std::string& name, float value);

    std::vector<Tween> slots_;
    std::vector<ValueAnimation> requests_;  // by slot
    std::vector<std::uint32_t> free_;
    std::size_t active_ = 0;
    std::uint64_t serial_ = 0;
    std::size_t freshCount_ = 0;
    bool walking_ = false;
    // A sweep finds nothing new while no object was destroyed or moved (the
    // structure version stays) and no tween was played since the last one.
    bool sweptClean_ = false;
    std::uint64_t sweptVersion_ = 0;
};

}  // namespace sky
