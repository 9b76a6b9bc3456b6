#include "TweenProbe.h"

namespace sky::test {
SKY_COMPONENT(TweenProbe)
}  // namespace sky::test
