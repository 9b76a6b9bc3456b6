#pragma once
// The scene the loading scene opens next ("" means "Menu"). In memory only.
// The loading scene's component will grow around this class; for now only
// the name that the flight's result pages set exists.
#include <string>

namespace sky {

class LoadingManager {
public:
    static inline std::string SceneName;
};

}  // namespace sky
