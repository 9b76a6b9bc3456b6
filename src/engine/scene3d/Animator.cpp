/*
 * Parameters sit in a flat list searched by name from the front, and SetBool appends a name it has
 * not met. The "on" property reads and writes that list as the names whose value is true.
 */
#include "engine/scene3d/Animator.h"

namespace sky {

void Animator::SetBool(std::string_view name, bool value) {
    for (auto& [n, v] : parameters_)
        if (n == name) {
            v = value;
            return;
        }
    parameters_.emplace_back(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    for (const auto& [n, v] : parameters_)
        if (n == name) return v;
    return false;
}

void Animator::Describe(TypeInfo<Animator>& t) {
    // Shown in dumps as the list of parameters that are on.
    t.property<std::vector<std::string>>(
        "on",
        [](const Animator& a) {
            std::vector<std::string> out;
            for (const auto& [n, v] : a.parameters_)
                if (v) out.push_back(n);
            return out;
        },
        [](Animator& a, const std::vector<std::string>& names) {
            // Known parameters are switched off rather than removed, so they keep their places in
            // parameters().
            for (auto& p : a.parameters_) p.second = false;
            for (const std::string& n : names) a.SetBool(n, true);
        });
}

SKY_COMPONENT(Animator)

}  // namespace sky
