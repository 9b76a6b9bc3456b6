#pragma once
// A star or a checkpoint, on a child (with the trigger volume, the renderer
// and the minimap marker) of the star or checkpoint object. Flown through by
// the aeroplane's body (tag "Body") it counts once: a star adds one collected
// star; a checkpoint adds one to the checkpoint score and moves the save
// point, where a continued crash resumes, to itself. Either way it vanishes.
//
// A checkpoint's parent carries its mesh collider and its distance label
// (CheckPlayerPos); both are switched off when it is passed.
#include "engine/scene/TypeInfo.h"

namespace sky {

class StarCount : public Component {
public:
    bool ISStar = true;        // false: checkpoint
    bool Is_OnlyOnce = false;  // armed when it starts, cleared at the first pass

    void Start() override;
    void OnTriggerEnter(Collider* other) override;

    static void Describe(TypeInfo<StarCount>& t);

private:
    void hide() const;
};

}  // namespace sky
