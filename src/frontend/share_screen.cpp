#include "frontend/share_screen.h"

#include "platform/core/game_object.h"
#include "platform/text/localization.h"

namespace frontend {

void ShareScreen::OnEnable() {
    // The kit names its Chinese "Chinese (Simplified)"; any Chinese gets the Chinese variant.
    const bool chinese = engine::Localization::CurrentLanguage().starts_with("Chinese");
    for (engine::GameObject* go : {scan, cn1, cn2}) {
        if (go) {
            go->SetActive(chinese);
        }
    }
    for (engine::GameObject* go : {en1, en2}) {
        if (go) {
            go->SetActive(!chinese);
        }
    }
}

} // namespace frontend
