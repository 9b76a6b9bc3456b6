#pragma once
// Writes the player's flight as CSV, one row per fixed step, for scenario
// checks and for tuning. Added to the engine by the executable when asked
// for (--telemetry PATH); it follows LevelManager::MyPlayer and writes rows
// only while that aeroplane exists.
//
// Columns (header line first): game time (s); position x, y, z (m); forward
// speed (m/s); altitude (the controller's measure, m); throttle (0..1); roll
// and pitch angles as the controller measures them and the heading about
// world up, all in degrees; the roll, pitch, yaw and throttle inputs the
// controller used in that step; the game state by name ("none" without a
// game manager).
#include <fstream>
#include <string>

#include "engine/scene/Engine.h"

namespace sky {

class FlightTelemetry final : public EngineSystem {
public:
    static constexpr const char* kHeader =
        "time,x,y,z,forward_speed,altitude,throttle,roll_deg,pitch_deg,heading_deg,"
        "roll_input,pitch_input,yaw_input,throttle_input,game_state";

    // False with `error` filled when the file cannot be written.
    bool open(const std::string& path, std::string& error);

    const char* name() const override { return "telemetry"; }
    int order() const override { return 1000; }  // after the physics step has moved the aeroplane
    void fixedStep(float dt) override;
    void endFrame() override;

    long rows() const { return rows_; }

private:
    std::ofstream out_;
    long rows_ = 0;
};

}  // namespace sky
