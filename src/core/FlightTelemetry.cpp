/*
 * Samples the player's aeroplane at each fixed step and appends the result to a CSV file. open has
 * to succeed first, since fixedStep and endFrame do nothing without a working stream.
 */
#include "core/FlightTelemetry.h"

#include <cmath>
#include <cstdio>

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "flight/AeroplaneController.h"
#include "shared/Mathf.h"

namespace sky {

namespace {
const char* stateName() {
    if (!GameManager::myScript) return "none";
    switch (GameManager::myScript->MyGameState) {
        case GameManager::GameState::AtInGame:
            return "AtInGame";
        case GameManager::GameState::AtPause:
            return "AtPause";
        case GameManager::GameState::AtLevelC:
            return "AtLevelC";
        case GameManager::GameState::AtLevelF:
            return "AtLevelF";
    }
    return "none";
}
}  // namespace

bool FlightTelemetry::open(const std::string& path, std::string& error) {
    // Truncates, so an earlier file at the same path is replaced.
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_) {
        error = path + ": cannot write the telemetry file";
        return false;
    }
    out_ << kHeader << '\n';
    return true;
}

void FlightTelemetry::fixedStep(float) {
    GameObject* player = LevelManager::MyPlayer;
    if (!out_ || !player || player->isDestroyed()) return;
    const AeroplaneController* c = player->GetComponent<AeroplaneController>();
    // An aeroplane without an AeroplaneController produces no rows.
    if (!c) return;
    const Transform* t = player->transform();
    const Vector3 p = t->position();
    const Vector3 f = t->forward();
    // Zero along world +z and positive towards +x: a forward of (1, 0, 0) gives 90 and (-1, 0, 0)
    // gives -90.
    const float heading = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    char row[512];
    // The fifteen values follow the order of kHeader; a new column needs the header, the format
    // and the arguments changed together.
    std::snprintf(row, sizeof row,
                  "%.2f,%.3f,%.3f,%.3f,%.3f,%.3f,%.4f,%.3f,%.3f,%.3f,%.4f,%.4f,%.4f,%.4f,%s\n",
                  Time::fixedTime(), p.x, p.y, p.z, c->ForwardSpeed, c->Altitude, c->Throttle,
                  c->RollAngle * Mathf::Rad2Deg, c->PitchAngle * Mathf::Rad2Deg, heading, c->RollInput,
                  c->PitchInput, c->YawInput, c->ThrottleInput, stateName());
    out_ << row;
    ++rows_;
}

void FlightTelemetry::endFrame() {
    // Rows reach the file every frame, so a run cut short keeps what it flew.
    if (out_) out_.flush();
}

}  // namespace sky
