/*
 * Passes each static call on to the engine's TweenRunner, fetched anew on every call, so no runner
 * pointer is kept here. Without an engine, play logs an error and returns 0, while the other calls
 * quietly answer false or 0.
 */
#include "engine/tween/Tweens.h"

#include "engine/log/Log.h"
#include "engine/tween/TweenRunner.h"

namespace sky {

TweenId Tweens::play(const ValueAnimation& request) {
    TweenRunner* r = TweenRunner::current();
    if (!r) {
        Log::error("Tweens.play: no engine is running");
        return 0;
    }
    return r->play(request);
}

bool Tweens::stop(TweenId id) {
    TweenRunner* r = TweenRunner::current();
    // The null test comes first, so without an engine stop is not reached and the answer is false,
    // the same as for a tween that was not playing.
    return r && r->stop(id);
}

int Tweens::stopAll(GameObject* object) {
    TweenRunner* r = TweenRunner::current();
    return r ? r->stopAll(object) : 0;
}

int Tweens::stopAll() {
    TweenRunner* r = TweenRunner::current();
    return r ? r->stopAll() : 0;
}

int Tweens::stop(GameObject* object, std::string_view name) {
    TweenRunner* r = TweenRunner::current();
    return r ? r->stop(object, name) : 0;
}

TweenId Tweens::find(GameObject* object, std::string_view name) {
    TweenRunner* r = TweenRunner::current();
    return r ? r->find(object, name) : 0;
}

bool Tweens::isPlaying(TweenId id) {
    TweenRunner* r = TweenRunner::current();
    return r && r->isPlaying(id);
}

std::size_t Tweens::count() {
    TweenRunner* r = TweenRunner::current();
    return r ? r->count() : 0;
}

}  // namespace sky
