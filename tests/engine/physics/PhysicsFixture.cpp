#include "PhysicsFixture.h"

namespace sky::test {
SKY_COMPONENT(EventProbe)
}  // namespace sky::test
