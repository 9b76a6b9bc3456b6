#pragma once
// Fades one screen element (its Image, or its Text when IsText) from its
// current opacity to AlphaValue over TimeInSec after Delay, keeping red,
// green and blue. Callers set AlphaValue, TimeInSec and Delay, then call
// AlphFade; with IsOnStart it fades once by itself when it starts. An image
// fade that ends with IsNeedImageFalse deactivates the element (a text fade
// never does).
#include "engine/scene/TypeInfo.h"

namespace sky {

class Graphic;

class AlphaScript : public Component {
public:
    static AlphaScript* myScript;  // the fader made last

    bool IsText = false;
    Color _textColor = Color::white();  // working colour of the last text step
    float AlphaValue = 1;               // target opacity, 0..1
    float TimeInSec = 0.5f;
    float Delay = 0;
    bool IsOnStart = false;
    bool IsNeedImageFalse = false;

    static void Describe(TypeInfo<AlphaScript>& t);

    void Start() override;

    void AlphFade();
    void TextFade(float value);
    void SpriteFade(float value);
    void OnTextFadeComplete();
    void OnSpriteFadeComplete();

private:
    // The element faded: the Text when IsText, else the Image; null when the
    // object has no such element.
    Graphic* element() const;
};

}  // namespace sky
