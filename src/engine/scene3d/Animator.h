#pragma once
// The named switches a character's animation reads ("Walk", "Idle",
// "Sitting", ...). The animator keeps only the values; the body that poses
// itself from them (limbs, steps) is the game's own component on the same
// object. A parameter that was never set reads false.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/TypeInfo.h"

namespace sky {

class Animator : public Component {
public:
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // The parameters set so far, in the order they were first set.
    const std::vector<std::pair<std::string, bool>>& parameters() const { return parameters_; }

    static void Describe(TypeInfo<Animator>& t);

private:
    std::vector<std::pair<std::string, bool>> parameters_;
};

}  // namespace sky
