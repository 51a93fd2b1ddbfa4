/*
 * Moves a shown number toward its target at constant speed: Excute sets target and speed, Update
 * steps and clamps the number each frame, and the text is rewritten only on a change.
 */
#include "ui/number_effect.h"

#include <cmath>

#include "platform/core/world.h"
#include "platform/text/localization.h"
#include "platform/ui/text.h"

namespace ui {

void NumberEffect::Set(float n) {
    current = n;
    target = n;
    Refresh();
}

void NumberEffect::Excute(float n) {
    target = n;
    if (n != current) {
        // From 100 to 500 in 2 seconds makes 200 units per second.
        speed = std::abs(n - current) / duration;
    } else {
        // Update will see no change, so the text is written here.
        Refresh();
    }
}

void NumberEffect::Excute(float from, float to) {
    current = from;
    Refresh();
    Excute(to);
}

void NumberEffect::Update() {
    const float before = current;
    const float step = speed * engine::Time::deltaTime();
    if (current > target) {
        current = std::max(current - step, target);
    }
    if (current < target) {
        current = std::min(current + step, target);
    }
    if (current != before) {
        Refresh();
        if (audio) {
            audio();
        }
    }
}

void NumberEffect::Refresh() {
    if (value) {
        value->text = engine::FormatText("{0:n0}", double(current));
    }
}

} // namespace ui
