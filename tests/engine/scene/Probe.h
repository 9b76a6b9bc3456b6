/*
 * Lifecycle overrides and Ping go through note(), which appends "label.what" to one list, so a
 * test can read the order of calls across several probes. Describe gives loaders and named calls
 * their access to fields and operations.
 */
#pragma once
// A component that writes down every call it gets, for lifecycle tests.
#include <string>
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky::test {

// One list for the whole process: it outlasts any Engine or Scene, so a test must clear it before
// comparing.
inline std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}

class Probe : public Component {
public:
    static Probe* myScript;
    std::string label = "p";
    int count = 0;
    bool flag = false;
    Probe* other = nullptr;
    GameObject* target = nullptr;

    static void Describe(TypeInfo<Probe>& t) {
        t.field("label", &Probe::label)
            .field("count", &Probe::count)
            .field("flag", &Probe::flag)
            .field("other", &Probe::other)
            .field("target", &Probe::target)
            .operation("Ping", &Probe::Ping)
            .operation("Add", &Probe::Add)
            .instance(&Probe::myScript);
    }
    void note(const char* what) { calls().push_back(label + "." + what); }
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void OnDisable() override { note("OnDisable"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void FixedUpdate() override { note("FixedUpdate"); }
    void LateUpdate() override { note("LateUpdate"); }
    void OnDestroy() override { note("OnDestroy"); }
    void Ping() { note("Ping"); }
    // Leaves no entry in calls(); its effect shows in count alone.
    void Add(int n) { count += n; }
};

}  // namespace sky::test
