#include "flight/MirrorWing.h"

namespace sky {
SKY_COMPONENT(MirrorWing)
}  // namespace sky
