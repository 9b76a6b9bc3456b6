#pragma once
// Game-facing calls of the tween runner: play a value animation request,
// find, stop and count running ones.
//
// How a tween plays:
//   - It runs on the scaled clock (frozen at time scale 0), or on real time
//     when ignoreTimeScale is set. It advances once a frame, after Update
//     (delayed calls and routines run just before it).
//   - It begins once its delay has passed; a tween without delay begins
//     inside play(). On beginning it reads its start value (unless one is
//     given), takes its quantity over (below) and calls onStart. A tween of
//     zero duration then ends at once at its end value, whatever its loop type.
//   - Single-axis quantities replace that one component. Position and its
//     axes are local when isLocal, else world; scale is always the local
//     scale; Rotation is Euler degrees, local when isLocal, else world. When
//     the rotation starts from the current angles, each start angle is taken
//     within 180 degrees of the end angle, so it turns the short way round;
//     a given start angle is used as it is (from 0 to 360 is one full turn).
//   - Each step calls onUpdateValue and onUpdate. An onUpdate operation that
//     takes a float (or int) gets the current value: the animated number for
//     Value and the single-axis quantities, the eased fraction (0 at the
//     start, 1 at the end) for Position, Scale and Rotation. onStart and
//     onComplete get the same when their operation takes a number. A missing
//     operation is logged once per tween and then skipped.
//   - loop none: the last step sets the end value exactly and the tween ends
//     with onComplete / onCompleteFn. loop: starts over from the start value
//     each cycle. pingPong: runs back and forth. Looping tweens never end by
//     themselves; their onComplete is called at the end of every cycle (every
//     leg for pingPong).
//
// The quantity rule: two tweens never fight over a value. When a tween
// begins it stops every other running tween of the same object that writes
// an overlapping quantity (Position overlaps PositionX, PositionX does not
// overlap PositionY; local and world count as the same quantity; Value
// tweens overlap when they call the same onUpdate operation on the same
// object). The stopped ones end without their completion callbacks. So the
// newer request wins, and a chain "move there, then with a delay move on"
// works: the second takes over only when its delay is over.
//
// Lifetime: a tween keeps running while its object is inactive and stops
// quietly (no callbacks) once the object is destroyed or its scene unloads.
// A callback target that goes away is skipped from then on. Callbacks may
// play and stop tweens, their own included; a tween played from a callback
// advances from the next frame.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/ValueAnimation.h"

namespace sky {

class GameObject;

// 0 is never a valid id (play returns it for a refused request).
using TweenId = std::uint64_t;

class Tweens {
public:
    // Starts the request. 0 (and a logged error) for bad input: no object for
    // a quantity that needs one (only Value may go without), a destroyed
    // object, a negative or non-finite duration, a non-finite delay, or no
    // engine running. A negative delay counts as none. A tween that ended
    // inside play() (zero duration) gets an id that is no longer playing.
    static TweenId play(const ValueAnimation& request);
    // Stop without completion callbacks. stop returns whether it was playing;
    // the others return how many they stopped.
    static bool stop(TweenId id);
    static int stopAll(GameObject* object);
    static int stopAll();
    static int stop(GameObject* object, std::string_view name);
    // The newest running tween of the object with this (non-empty) name, or 0.
    static TweenId find(GameObject* object, std::string_view name);
    // True while running or waiting for its delay.
    static bool isPlaying(TweenId id);
    // Tweens running or waiting for their delay.
    static std::size_t count();
};

}  // namespace sky
