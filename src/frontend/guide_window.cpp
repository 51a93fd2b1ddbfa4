/*
 * Steps through the pages with one method, Next, which serves both the opening of the window and
 * the presses. It shows the page at `index` and then moves `index` on, so between calls `index` is
 * one ahead of the visible page.
 */
#include "frontend/guide_window.h"

#include "frontend/main_menu.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/text/format.h"
#include "platform/ui/button.h"
#include "platform/ui/popup.h"
#include "platform/ui/text.h"

namespace frontend {

void GuideWindow::OnEnable() {
    index = 0;
    Next();
}

void GuideWindow::Next() {
    const int32_t count = int32_t(images.size());
    // With three pages, opening leaves `index` at 1 and the third press finds it at 3 and closes.
    // With no pages the window closes as soon as it is enabled.
    if (index >= count) {
        index = 0;
        if (engine::Transform* parent = transform().parent()) {
            if (auto* popup = parent->gameObject().GetComponent<engine::Popup>()) {
                popup->Close();
            }
        }
        if (MainMenu* menu = MainMenu::Instance) {
            menu->Play();
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (images[size_t(i)]) {
            images[size_t(i)]->SetActive(i == index);
        }
    }
    // A double tap reads one page at a time.
    if (button) {
        button->interactable = false;
        Invoke("Interactable", clickDelay, [this] {
            if (button) {
                button->interactable = true;
            }
        });
    }
    // Raised before the label is written, so the first of three pages reads "1/3".
    index += 1;
    if (page) {
        page->text = engine::FormatText("{0}/{1}", index, count);
    }
}

} // namespace frontend
