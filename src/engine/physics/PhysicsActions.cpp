// Script actions that reach rigid bodies:
//   {"do": "velocity", "target": "Player", "value": [0, 0, 30]}
//   {"do": "angularVelocity", "target": "Player", "value": [0, 1, 0]}
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ScriptRunner.h"

namespace sky {
namespace {

// Resolves the target, its Rigidbody and then the three numbers, stopping at the first failure, so
// a false return means the body was not changed. The setter comes in as a member pointer, which
// lets both actions share these checks.
bool setBodyVector(const Json& a, std::string& error, void (Rigidbody::*set)(Vector3)) {
    GameObject* o = ScriptActions::findTarget(a, error);
    if (!o) return false;
    Rigidbody* body = o->GetComponent<Rigidbody>();
    if (!body) {
        error = "'" + o->path() + "' has no Rigidbody";
        return false;
    }
    if (!a.contains("value")) {
        error = "needs a \"value\" [x, y, z]";
        return false;
    }
    float v[3];
    if (!readFloats(a["value"], v, 3, error)) return false;
    (body->*set)(Vector3(v[0], v[1], v[2]));
    return true;
}

bool addActions() {
    ScriptActions::add("velocity", [](const Json& a, std::string& error) {
        return setBodyVector(a, error, &Rigidbody::setVelocity);
    });
    ScriptActions::add("angularVelocity", [](const Json& a, std::string& error) {
        return setBodyVector(a, error, &Rigidbody::setAngularVelocity);
    });
    return true;
}

// Initialising this constant is what runs addActions, during static initialisation; the bool
// itself holds no information.
[[maybe_unused]] const bool g_added = addActions();

}  // namespace
}  // namespace sky
