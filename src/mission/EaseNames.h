#pragma once
// The names of the ease and loop types in declaration order, for the enum
// fields of the scenery components.
#include <string>
#include <vector>

#include "shared/Ease.h"

namespace sky {

inline std::vector<std::string> easeNames() {
    std::vector<std::string> out;
    for (EaseType e : Ease::AllTypes()) out.emplace_back(Ease::Name(e));
    return out;
}

inline std::vector<std::string> loopNames() {
    return {"none", "loop", "pingPong"};
}

}  // namespace sky
