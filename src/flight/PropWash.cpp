/*
 * Passes on the source engine's stored Thrust as it is, in newtons; PropWashStrength is not
 * applied here.
 */
#include "flight/PropWash.h"

#include "flight/Engine.h"

namespace sky {

Vector3 PropWash::GetPropWash() const {
    return PropWashSource ? PropWashSource->Thrust : Vector3();
}

void PropWash::Describe(TypeInfo<PropWash>& t) {
    DescribeAttachment(t);
    t.field("AffectedSections", &PropWash::AffectedSections)
        .field("PropWashSource", &PropWash::PropWashSource)
        .field("PropWashStrength", &PropWash::PropWashStrength);
}

SKY_COMPONENT(PropWash)

}  // namespace sky
