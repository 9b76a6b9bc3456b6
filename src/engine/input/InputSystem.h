#pragma once
// Turns what was fed since the last frame into this frame's input (step 1
// of the frame, after the script runner has fed its actions due now), and
// adds the input script actions:
//
//   {"do": "axis",   "name": "Horizontal", "value": -1}
//   {"do": "button", "name": "Fire1", "down": true}
//   {"do": "key",    "key": "Escape"}                 (press and release; "down" for one edge)
//   {"do": "accel",  "value": [0.2, -0.9, -0.3]}
//   {"do": "touch",  "id": 0, "x": 640, "y": 360, "phase": "began"}   (began, moved, ended, canceled)
//   {"do": "mouse",  "x": 100, "y": 50, "button": 0, "down": true}    (position and/or a button)
//   {"do": "back"}
//
// Positions are pixels from the bottom-left corner of the screen.
#include "engine/scene/Engine.h"

namespace sky {

class InputSystem : public EngineSystem {
public:
    static constexpr int kOrder = -50;  // after the script runner (-100)

    InputSystem();  // a new engine starts with the device at rest
    const char* name() const override { return "input"; }
    int order() const override { return kOrder; }
    void beginFrame() override;
};

}  // namespace sky
