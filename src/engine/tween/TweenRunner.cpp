/*
 * Runs tweens that move, scale or rotate objects, or feed a changing number to callbacks. play
 * copies a request into a slot and begins it at once unless it has a delay; afterUpdate then steps
 * the active slots, and a tween ends by finishing, being stopped, being taken over or losing its
 * object. slots_ and requests_ are parallel arrays sharing one index, with freed indices kept in
 * free_. Callbacks may start or stop tweens, so slots are looked up again by index and id after
 * them. sweep and sceneLoaded drop pointers to objects that are gone.
 */
#include "engine/tween/TweenRunner.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"
#include "engine/time/Time.h"
#include "shared/Mathf.h"

namespace sky {
namespace {

TweenRunner* g_runner = nullptr;

// Frame times are floats summed into a double: 50 frames of 0.02f fall short
// of 1 s by about 2e-8, which must still count as the full second.
constexpr double kTimeEpsilon = 1e-5;
constexpr std::size_t kInitialSlots = 256;

// One bit per component a tween writes, so two tweens collide when their masks share a bit:
// Position is 7 and PositionY is 2, which overlap, while PositionX and PositionY do not.
enum Channel : std::uint32_t {
    kPositionX = 1,
    kPositionY = 2,
    kPositionZ = 4,
    kScaleX = 8,
    kScaleY = 16,
    kScaleZ = 32,
    kRotation = 64,
};

std::uint32_t channelsOf(TweenQuantity q) {
    switch (q) {
        case TweenQuantity::Position:
            return kPositionX | kPositionY | kPositionZ;
        case TweenQuantity::PositionX:
            return kPositionX;
        case TweenQuantity::PositionY:
            return kPositionY;
        case TweenQuantity::PositionZ:
            return kPositionZ;
        case TweenQuantity::Scale:
            return kScaleX | kScaleY | kScaleZ;
        case TweenQuantity::ScaleX:
            return kScaleX;
        case TweenQuantity::ScaleY:
            return kScaleY;
        case TweenQuantity::ScaleZ:
            return kScaleZ;
        case TweenQuantity::Rotation:
            return kRotation;
        // A plain value writes no transform; takeOver compares its callbacks instead.
        case TweenQuantity::Value:
            return 0;
    }
    return 0;
}

// Axis of a single-axis quantity; -1 for the others.
int axisOf(TweenQuantity q) {
    switch (q) {
        case TweenQuantity::PositionX:
        case TweenQuantity::ScaleX:
            return 0;
        case TweenQuantity::PositionY:
        case TweenQuantity::ScaleY:
            return 1;
        case TweenQuantity::PositionZ:
        case TweenQuantity::ScaleZ:
            return 2;
        default:
            return -1;
    }
}

bool isPositionAxis(TweenQuantity q) {
    return q == TweenQuantity::PositionX || q == TweenQuantity::PositionY || q == TweenQuantity::PositionZ;
}

// d folded into (-180, 180].
float wrapAngle(float d) {
    // fmod keeps the sign and leaves a result between -360 and 360, so one correction is enough:
    // 350 becomes -10 and -190 becomes 170.
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

Vector3 readVector(const Transform& tr, TweenQuantity q, bool local) {
    switch (q) {
        case TweenQuantity::Position:
            return local ? tr.localPosition() : tr.position();
        case TweenQuantity::Scale:
            return tr.localScale();
        case TweenQuantity::Rotation:
            return local ? tr.localEulerAngles() : tr.eulerAngles();
        default:
            return {};
    }
}

// Needs a single-axis quantity, since axisOf returns -1 for the others and that is no valid index.
float readAxis(const Transform& tr, TweenQuantity q, bool local) {
    int axis = axisOf(q);
    if (isPositionAxis(q)) return (local ? tr.localPosition() : tr.position())[axis];
    return tr.localScale()[axis];
}

}  // namespace

// Settled once in play, so that apply needs a single switch per step. Scale is written locally
// whatever the flag says.
TweenRunner::Write TweenRunner::writeOf(TweenQuantity q, bool local) {
    switch (q) {
        case TweenQuantity::Position:
            return local ? Write::localPosition : Write::worldPosition;
        case TweenQuantity::Scale:
            return Write::localScale;
        case TweenQuantity::Rotation:
            return local ? Write::localAngles : Write::worldAngles;
        case TweenQuantity::PositionX:
        case TweenQuantity::PositionY:
        case TweenQuantity::PositionZ:
            return local ? Write::localPositionAxis : Write::worldPositionAxis;
        case TweenQuantity::ScaleX:
        case TweenQuantity::ScaleY:
        case TweenQuantity::ScaleZ:
            return Write::scaleAxis;
        case TweenQuantity::Value:
            return Write::none;
    }
    return Write::none;
}

SKY_ENGINE_SYSTEM(TweenRunner)

TweenRunner::TweenRunner() {
    reserve(kInitialSlots);
    g_runner = this;
}

TweenRunner::~TweenRunner() {
    // A newer runner may have replaced this one as the current, and must stay so.
    if (g_runner == this) g_runner = nullptr;
}

TweenRunner* TweenRunner::current() {
    return g_runner;
}

void TweenRunner::reserve(std::size_t n) {
    slots_.reserve(n);
    requests_.reserve(n);
    // A slot is in free_ at most once, so room for one entry per slot lets release push without
    // allocating.
    free_.reserve(slots_.capacity());
}

// Finds a tween again after a callback. The slot array may have grown, which invalidates pointers
// into it, and the slot may have been freed or given to another tween, which the id reveals.
TweenRunner::Tween* TweenRunner::alive(std::size_t index, TweenId id) {
    if (index >= slots_.size()) return nullptr;
    Tween& t = slots_[index];
    return t.active && t.id == id ? &t : nullptr;
}

// Returns 0 when the request is refused. A tween of zero duration and no delay completes inside
// this call, so the returned id may already have stopped playing.
TweenId TweenRunner::play(const ValueAnimation& request) {
    const bool needsObject = request.quantity != TweenQuantity::Value;
    if (needsObject && !request.target) {
        Log::error("Tweens.play: no object to animate");
        return 0;
    }
    if (request.target && request.target->isDestroyed()) {
        Log::error("Tweens.play: '" + request.target->name() + "' is destroyed");
        return 0;
    }
    // The finite test also turns away NaN, which would pass a plain comparison with 0. Zero is
    // allowed and means an immediate finish.
    if (!std::isfinite(request.duration) || request.duration < 0) {
        Log::error("Tweens.play: duration must be a number of seconds, at least 0 (got " +
                   std::to_string(request.duration) + ")");
        return 0;
    }
    if (!std::isfinite(request.delay)) {
        Log::error("Tweens.play: delay must be a number of seconds");
        return 0;
    }

    std::size_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = slots_.size();
        // Both arrays grow together to keep their indices matched.
        slots_.emplace_back();
        requests_.emplace_back();
        free_.reserve(slots_.capacity());  // so releasing never allocates
    }
    requests_[index] = request;
    Tween& t = slots_[index];
    t = Tween{};
    // The serial fills the upper half and the slot index the lower: serial 3 in slot 5 gives
    // 0x300000005. A reused slot thus gets a different id, and later tweens get larger ones, which
    // find relies on.
    t.id = (++serial_ << 32) | static_cast<TweenId>(index);
    t.duration = request.duration;
    t.delay = std::max(0.0f, request.delay);
    t.channels = channelsOf(request.quantity);
    t.quantity = request.quantity;
    t.write = writeOf(request.quantity, request.isLocal);
    t.axis = static_cast<std::uint8_t>(std::max(0, axisOf(request.quantity)));
    t.transform = request.target ? request.target->transform() : nullptr;
    t.ease = request.ease;
    t.loop = request.loop;
    t.active = true;
    sweptClean_ = false;  // its objects may already be destroyed
    // A tween played from a callback during afterUpdate may land in a slot the loop has yet to
    // reach. The flag makes it wait for the next frame instead of being stepped in the one that
    // created it.
    t.fresh = walking_;
    if (walking_) ++freshCount_;
    t.isLocal = request.isLocal;
    t.ignoreTimeScale = request.ignoreTimeScale;
    t.hasUpdateFn = static_cast<bool>(request.onUpdateValue);
    t.hasUpdateOp = !request.onUpdate.empty();
    // The scene is stored beside the pointer so that sceneLoaded can judge the object without
    // touching it.
    auto watch = [](GameObject* o) { return Watched{o, o ? o->scene() : nullptr}; };
    // Callbacks without a target of their own go to the animated object.
    auto callback = [&](GameObject* explicitTarget) {
        return Callback{watch(explicitTarget ? explicitTarget : request.target), false};
    };
    t.object = watch(request.target);
    t.onStart = callback(request.onStartTarget);
    t.onUpdate = callback(request.onUpdateTarget);
    t.onComplete = callback(request.onCompleteTarget);
    ++active_;

    // Copied first, because begin can run callbacks that grow the slot array and leave t dangling.
    const TweenId id = t.id;
    if (t.delay <= 0) begin(index);
    return id;
}

// Fixes the start and end values, ends the tweens this one replaces and runs onStart. Returns
// false when the tween is over afterwards, stopped by its callback or finished for lack of
// duration; the caller must then leave the slot alone.
bool TweenRunner::begin(std::size_t index) {
    Tween& t = slots_[index];
    const TweenId id = t.id;
    const ValueAnimation& r = requests_[index];
    t.begun = true;
    Transform* tr = t.object.object ? t.object.object->transform() : nullptr;
    if (r.quantity == TweenQuantity::Value) {
        t.fromValue = r.fromValue.value_or(0.0f);
        t.toValue = r.toValue;
        t.current = t.fromValue;
    } else if (r.usesVector()) {
        t.toVector = r.toVector;
        if (r.fromVector) {
            t.fromVector = *r.fromVector;
        } else {
            // Read now and not in play, so a delayed tween starts from where the object is when
            // the delay runs out.
            t.fromVector = readVector(*tr, r.quantity, r.isLocal);
            // The start angle is shifted by full turns to within 180 degrees of the target, so the
            // turn takes the short way: from 350 to 10 runs from -10 to 10. A start given in the
            // request is kept as it is and can turn further.
            if (r.quantity == TweenQuantity::Rotation)
                for (int a = 0; a < 3; ++a)
                    t.fromVector[a] = t.toVector[a] + wrapAngle(t.fromVector[a] - t.toVector[a]);
        }
        t.current = 0;
    } else {
        t.fromValue = r.fromValue ? *r.fromValue : readAxis(*tr, r.quantity, r.isLocal);
        t.toValue = r.toValue;
        t.current = t.fromValue;
    }
    // Must come before onStart. A tween that onStart plays on the same channels then replaces this
    // one, instead of being released by it.
    takeOver(index);

    if (!requests_[index].onStart.empty()) {
        Tween& s = slots_[index];
        callOperation(s.onStart, requests_[index].onStart, s.current);
        if (!alive(index, id)) return false;
    }
    // Applies to looping tweens too, which keeps step from dividing by a zero duration.
    if (slots_[index].duration <= 0) {
        finish(index);
        return false;
    }
    return true;
}

// The tween that begins last wins: older ones on the same object with a shared channel are
// released without their completion callbacks. Tweens still waiting out their delay are left
// alone. Plain values collide only when they call the same operation on the same target for the
// same object.
void TweenRunner::takeOver(std::size_t index) {
    const Tween& t = slots_[index];
    const bool isValue = t.quantity == TweenQuantity::Value;
    if (isValue && !t.hasUpdateOp) return;
    for (std::size_t j = 0; j < slots_.size(); ++j) {
        const Tween& o = slots_[j];
        if (j == index || !o.active || !o.begun || o.object.object != t.object.object) continue;
        bool overlaps = isValue ? (o.quantity == TweenQuantity::Value &&
                                   o.onUpdate.target.object == t.onUpdate.target.object &&
                                   requests_[j].onUpdate == requests_[index].onUpdate)
                                : (o.channels & t.channels) != 0;
        if (overlaps) release(j);
    }
}

void TweenRunner::release(std::size_t index) {
    Tween& t = slots_[index];
    // A second release must do nothing, or the index would enter free_ twice and two tweens would
    // share a slot.
    if (!t.active) return;
    t.active = false;
    t.begun = false;
    if (t.fresh) {
        t.fresh = false;
        // Kept equal to the number of flagged slots, so afterUpdate knows whether there are flags
        // to clear.
        --freshCount_;
    }
    // A callback being run was swapped out of its slot first, so this never
    // destroys the function that is calling us.
    t.hasUpdateFn = false;
    requests_[index].onUpdateValue = nullptr;
    requests_[index].onCompleteFn = nullptr;
    free_.push_back(static_cast<std::uint32_t>(index));
    --active_;
}

// Calls the named operation on the first live component that has it. A missing or destroyed target
// is passed over silently; a missing operation is logged.
void TweenRunner::callOperation(Callback& cb, const std::string& name, float value) {
    GameObject* o = cb.target.object;
    if (name.empty() || !o || o->isDestroyed()) return;
    const OperationInfo* op = nullptr;
    Component* target = nullptr;
    // Same search as invokeOperation, done here because the argument depends
    // on the kind the operation takes.
    for (const auto& c : o->components()) {
        if (c->isDestroyed() || !c->typeInfo()) continue;
        if ((op = c->typeInfo()->findOperation(name))) {
            target = c.get();
            break;
        }
    }
    if (!target) {
        // Remembered in the callback, so an update that runs each frame warns once and not on
        // every step.
        if (!cb.warned) {
            cb.warned = true;
            Log::warning("tween: '" + o->path() + "' has no operation '" + name + "'");
        }
        return;
    }
    OperationArg arg;
    // The value is passed as a float or converted to an int; an operation of another kind gets a
    // default argument.
    if (op->arg == ArgKind::Float)
        arg = value;
    else if (op->arg == ArgKind::Int)
        arg = Mathf::ToInt(value);
    // cb and name may live in a slot the call moves; neither is touched after it.
    op->call(*target, arg);
}

void TweenRunner::apply(Tween& t, float progress) {
    // Between the ends the curve is worked out once for all components (as
    // Evaluate would); the ends go through Evaluate, which returns them exactly.
    const bool inside = progress > 0.0f && progress < 1.0f;
    const float eased = inside ? Ease::Progress(t.ease, progress) : 0.0f;
    auto value = [&](float from, float to) {
        return inside ? from + (to - from) * eased : Ease::Evaluate(t.ease, from, to, progress);
    };
    auto vector = [&] {
        return Vector3(value(t.fromVector.x, t.toVector.x), value(t.fromVector.y, t.toVector.y),
                       value(t.fromVector.z, t.toVector.z));
    };
    // Not null for the cases that write to it, because play refuses those quantities without an
    // object.
    Transform* tr = t.transform;
    switch (t.write) {
        case Write::none:
            t.current = value(t.fromValue, t.toValue);
            return;
        case Write::localPosition:
            tr->setLocalPosition(vector());
            break;
        case Write::worldPosition:
            tr->setPosition(vector());
            break;
        case Write::localScale:
            tr->setLocalScale(vector());
            break;
        case Write::localAngles:
            tr->setLocalEulerAngles(vector());
            break;
        case Write::worldAngles:
            tr->setEulerAngles(vector());
            break;
        case Write::localPositionAxis:
        case Write::worldPositionAxis:
        case Write::scaleAxis: {
            t.current = value(t.fromValue, t.toValue);
            const bool local = t.write == Write::localPositionAxis;
            // The whole vector is read back and one component replaced, so tweens on the other
            // axes, or code that moves the object, keep their changes.
            Vector3 v = t.write == Write::scaleAxis ? tr->localScale()
                        : local                     ? tr->localPosition()
                                                    : tr->position();
            v[t.axis] = t.current;
            if (t.write == Write::scaleAxis)
                tr->setLocalScale(v);
            else if (local)
                tr->setLocalPosition(v);
            else
                tr->setPosition(v);
            return;
        }
    }
    t.current = value(0.0f, 1.0f);  // the vector quantities report the eased fraction
}

// Returns false once the tween is gone. After true, callers must still fetch the slot again, since
// the callbacks may have moved the array.
bool TweenRunner::applyAndUpdate(std::size_t index, float progress) {
    Tween& t = slots_[index];
    if (t.object.object && t.object.object->isDestroyed()) {  // by one of its own callbacks
        release(index);
        return false;
    }
    apply(t, progress);
    return !(t.hasUpdateFn || t.hasUpdateOp) || runUpdateCallbacks(index);
}

bool TweenRunner::runUpdateCallbacks(std::size_t index) {
    Tween* t = &slots_[index];
    const TweenId id = t->id;
    if (t->hasUpdateFn) {
        std::function<void(float)> fn;
        // Held in a local while it runs: stopping this tween or playing another from inside it
        // would otherwise destroy or move the running function. It goes back only if the tween is
        // still alive and no function has taken its place.
        fn.swap(requests_[index].onUpdateValue);
        fn(t->current);
        t = alive(index, id);
        if (!t) return false;
        if (!requests_[index].onUpdateValue) requests_[index].onUpdateValue.swap(fn);
    }
    if (t->hasUpdateOp) {
        callOperation(t->onUpdate, requests_[index].onUpdate, t->current);
        if (!alive(index, id)) return false;
    }
    return true;
}

// Writes the exact end value and runs the update callbacks one last time before completion. If
// those stop the tween, the completion callbacks do not run.
void TweenRunner::finish(std::size_t index) {
    if (!applyAndUpdate(index, 1.0f)) return;
    Tween& t = slots_[index];
    // Taken out before the slot is freed: the callbacks may reuse it.
    Callback cb = t.onComplete;
    std::string name = std::move(requests_[index].onComplete);
    std::function<void()> fn;
    fn.swap(requests_[index].onCompleteFn);
    const float value = t.current;
    // Freed before completion runs, so inside those callbacks isPlaying is already false and a new
    // tween can use the slot.
    release(index);
    if (!name.empty()) callOperation(cb, name, value);
    if (fn) fn();
}

void TweenRunner::step(std::size_t index, float dt) {
    Tween* t = &slots_[index];
    const TweenId id = t->id;
    if (t->object.object && t->object.object->isDestroyed()) {
        release(index);
        return;
    }
    // Counts from play, delay included. Time beyond the delay is not lost: a delay of 0.5 s
    // reached at 0.51 s begins 0.01 s into the tween.
    t->clock += dt;
    // Nothing ran since the check above unless the tween begins now: its
    // onStart may have destroyed the object.
    bool checked = true;
    if (!t->begun) {
        if (t->clock + kTimeEpsilon < t->delay) return;
        if (!begin(index)) return;
        t = &slots_[index];
        checked = false;
    }
    const double duration = t->duration;
    // The tolerance can begin a tween slightly before its delay is over, which would make this
    // negative.
    const double local = std::max(0.0, t->clock - t->delay);
    if (t->loop == LoopType::none) {
        if (local + kTimeEpsilon >= duration)
            finish(index);
        else
            applyAndUpdate(index, static_cast<float>(local / duration));
        return;
    }
    // Not negative, so truncating is flooring.
    const auto cycles = static_cast<long long>((local + kTimeEpsilon) / duration);
    // With a 2 s ping-pong at 2.5 s, cycles is 1 and within is 0.25; odd cycles run backward, so
    // progress is 0.75. The clamp covers a cycle counted early by the tolerance: at 1.999995 s the
    // difference is just below 0.
    const double within = std::clamp(local / duration - static_cast<double>(cycles), 0.0, 1.0);
    const bool backward = t->loop == LoopType::pingPong && (cycles & 1) != 0;
    const float progress = static_cast<float>(backward ? 1.0 - within : within);
    // Without callbacks, and with the object checked at the top, the second destroyed test can be
    // skipped.
    if (checked && !t->hasUpdateFn && !t->hasUpdateOp) {
        apply(*t, progress);
    } else {
        if (!applyAndUpdate(index, progress)) return;
        t = &slots_[index];
    }
    // Completion runs at most once per step, however many cycles passed: a 0.35 s frame on a 0.1 s
    // loop goes from 0 to 3 with one call.
    if (cycles <= t->cyclesDone) return;
    // A cycle ended: the completion callbacks run, the tween goes on.
    t->cyclesDone = cycles;
    if (!requests_[index].onComplete.empty()) {
        callOperation(t->onComplete, requests_[index].onComplete, t->current);
        t = alive(index, id);
        if (!t) return;
    }
    if (requests_[index].onCompleteFn) {
        std::function<void()> fn;
        // Swapped out while it runs, as with the update function; if the callback stops the tween,
        // it is destroyed on leaving this block.
        fn.swap(requests_[index].onCompleteFn);
        fn();
        t = alive(index, id);
        if (t && !requests_[index].onCompleteFn) requests_[index].onCompleteFn.swap(fn);
    }
}

void TweenRunner::afterUpdate() {
    // A nested call from a callback would step tweens twice in the frame and clear the walking
    // mark too soon.
    if (walking_) return;
    walking_ = true;
    const float scaled = Time::deltaTime();
    const float real = Time::unscaledDeltaTime();
    // Slots added by callbacks lie past n; reused ones are marked fresh.
    const std::size_t n = slots_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Tween& t = slots_[i];
        if (!t.active || t.fresh) continue;
        step(i, t.ignoreTimeScale ? real : scaled);
    }
    walking_ = false;
    if (freshCount_ > 0) {
        for (Tween& t : slots_) t.fresh = false;
        freshCount_ = 0;
    }
}

// Ends tweens whose animated object was destroyed, and records the current scene of the rest. It
// has to run while destroyed objects can still be read, since it asks them through their pointers.
void TweenRunner::sweep() {
    const std::uint64_t version = GameObject::structureVersion();
    // Skipped when no tween was played and the structure version is unchanged since the last
    // sweep. This depends on the version changing when an object is destroyed or moves to another
    // scene.
    if (sweptClean_ && version == sweptVersion_) return;
    sweptClean_ = true;
    sweptVersion_ = version;
    auto refresh = [](Watched& w) {
        // A tween without an object has nothing to lose, so it counts as intact and is not
        // released.
        if (!w.object) return true;
        if (w.object->isDestroyed()) {
            w = Watched{};
            return false;
        }
        w.scene = w.object->scene();  // it may have moved to the scene that survives loads
        return true;
    };
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Tween& t = slots_[i];
        if (!t.active) continue;
        if (!refresh(t.object)) {
            release(i);
            continue;
        }
        // Losing a callback target only clears the pointer; the tween itself goes on, and
        // callOperation ignores an empty target.
        refresh(t.onStart.target);
        refresh(t.onUpdate.target);
        refresh(t.onComplete.target);
    }
}

// render sweeps again, which costs almost nothing if no object or tween has changed in between.
void TweenRunner::afterLateUpdate() {
    sweep();
}

// The last hook before the end-of-frame collection frees destroyed objects.
void TweenRunner::render() {
    sweep();
}

void TweenRunner::sceneLoaded(Scene& scene) {
    // The previous scene's objects are already freed: judge by the scene they
    // were last seen in, never through the pointer.
    sweptClean_ = false;
    const Scene* persistent = &SceneManager::get().persistentScene();
    // An object belongs to an unloaded scene if its recorded scene is neither the new one nor the
    // persistent one. Without a recorded scene it is kept.
    auto unloaded = [&](const Watched& w) {
        return w.object && w.scene && w.scene != &scene && w.scene != persistent;
    };
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Tween& t = slots_[i];
        if (!t.active) continue;
        if (unloaded(t.object)) {
            release(i);
            continue;
        }
        for (Callback* cb : {&t.onStart, &t.onUpdate, &t.onComplete})
            if (unloaded(cb->target)) cb->target = Watched{};
    }
}

// The quantity stays at its last written value and no completion callback runs. The same holds for
// the other stop methods.
bool TweenRunner::stop(TweenId id) {
    if (!isPlaying(id)) return false;
    release(static_cast<std::size_t>(id & 0xffffffffu));
    return true;
}

int TweenRunner::stopAll(GameObject* object) {
    // Null must not match here, or it would stop the plain value tweens that have no object.
    // Tweens that merely call back into the object are not counted as its own.
    if (!object) return 0;
    int n = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].active && slots_[i].object.object == object) {
            release(i);
            ++n;
        }
    }
    return n;
}

int TweenRunner::stopAll() {
    int n = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].active) {
            release(i);
            ++n;
        }
    }
    return n;
}

int TweenRunner::stop(GameObject* object, std::string_view name) {
    // An empty name matches nothing, so unnamed tweens cannot be stopped by accident. Several
    // tweens may share a name, and all of them on this object are stopped.
    if (!object || name.empty()) return 0;
    int n = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const Tween& t = slots_[i];
        if (t.active && t.object.object == object && requests_[i].name == name) {
            release(i);
            ++n;
        }
    }
    return n;
}

// Returns the most recently played match, or 0 if there is none. The largest id is the latest,
// because the serial outweighs the slot: serial 7 in slot 0 beats serial 6 in slot 9.
TweenId TweenRunner::find(GameObject* object, std::string_view name) const {
    if (!object || name.empty()) return 0;
    TweenId best = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const Tween& t = slots_[i];
        if (t.active && t.object.object == object && requests_[i].name == name && t.id > best) best = t.id;
    }
    return best;
}

// True during the delay as well. An old id fails once its slot is freed or reused, and 0, which
// play returns on refusal, fails outright.
bool TweenRunner::isPlaying(TweenId id) const {
    const std::size_t index = static_cast<std::size_t>(id & 0xffffffffu);
    return id != 0 && index < slots_.size() && slots_[index].active && slots_[index].id == id;
}

}  // namespace sky
