#include "UiFixture.h"

namespace sky::test {
SKY_COMPONENT(Recorder)
}  // namespace sky::test
