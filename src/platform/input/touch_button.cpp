/*
 * Offers the button's name to the kit, pressed while a pointer holds it.
 */
#include "platform/input/touch_button.h"

#include "platform/input/touch_kit.h"

namespace engine {

void TouchButton::Contribute(TouchKit& kit) const {
    kit.OfferButton(buttonName, pressed());
}

} // namespace engine
