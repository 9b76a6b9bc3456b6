/*
 * Defines the static instance pointer and puts Probe through SKY_COMPONENT.
 */
#include "Probe.h"

namespace sky::test {
Probe* Probe::myScript = nullptr;
SKY_COMPONENT(Probe)
}  // namespace sky::test
