/*
 * Routes keys, gamepads, presses and typed text to the controls of the open screen. SampleInput
 * turns key and pad presses into Move, Submit and Back, while Press and TypeText are called from
 * outside. All share m_focus, which focused() checks against the current control list, so a focus
 * left on a closed screen counts as none without being cleared. Focus, Press and Move call
 * LeaveField before moving on, and it submits the text typed in the field being left.
 */
#include "platform/ui/ui_navigation.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/gamepad.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/popup.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_hit_test.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// One bit for each watched button, so a frame's state fits in a mask and new presses fall out of
// bit arithmetic.
enum PadBit : unsigned { kPadUp = 1, kPadDown = 2, kPadLeft = 4, kPadRight = 8, kPadSouth = 16, kPadEast = 32 };

// Parents are visited before children and `top` is overwritten, so a popup nested in another wins,
// as does a later sibling.
void FindTopPopup(GameObject& go, Popup*& top) {
    if (!go.activeInHierarchy()) {
        return;
    }
    if (auto* popup = go.GetComponent<Popup>(); popup && popup->isActiveAndEnabled()) {
        top = popup;
    }
    for (Transform* child : go.transform().children()) {
        FindTopPopup(child->gameObject(), top);
    }
}

// Unlike the hit test, this also takes controls scrolled out of their window, so the focus can
// reach them and the ScrollRect then brings them into view.
void CollectControls(GameObject& go, std::vector<GameObject*>& out) {
    if (!go.activeInHierarchy()) {
        return;
    }
    if (IsUiControl(go)) {
        out.push_back(&go);
    }
    for (Transform* child : go.transform().children()) {
        CollectControls(child->gameObject(), out);
    }
}

// Reads the RectTransform unchecked. Move gets here only with lists from CollectControls, whose
// objects all have one.
Vec2 Centre(const GameObject& go) {
    return go.GetComponent<RectTransform>()->WorldRect().center();
}

// The pads are merged, so a button held on one pad hides a press of the same button on another.
unsigned PadButtons(const InputSystem& input) {
    unsigned held = 0;
    for (const Gamepad* pad : input.gamepads()) {
        held |= (pad->button(GamepadButton::DpadUp) ? kPadUp : 0u) |
                (pad->button(GamepadButton::DpadDown) ? kPadDown : 0u) |
                (pad->button(GamepadButton::DpadLeft) ? kPadLeft : 0u) |
                (pad->button(GamepadButton::DpadRight) ? kPadRight : 0u) |
                (pad->button(GamepadButton::South) ? kPadSouth : 0u) |
                (pad->button(GamepadButton::East) ? kPadEast : 0u);
    }
    return held;
}

} // namespace

UiNavigation& UiNavigation::Of(World& world) {
    InputSystem::Of(world); // first, so the keys are latched before this reads them
    return world.EnsureSystem<UiNavigation>();
}

Popup* UiNavigation::TopPopup() const {
    Popup* top = nullptr;
    for (Canvas* canvas : Canvas::All(world())) {
        FindTopPopup(canvas->gameObject(), top);
    }
    return top;
}

std::vector<GameObject*> UiNavigation::Controls() const {
    std::vector<GameObject*> controls;
    // An open popup shuts out the canvases behind it, even when it has no control to offer.
    if (Popup* popup = TopPopup()) {
        if (popup->focusOrder) {
            // The screen's list is used as given; nothing here filters out inactive objects.
            return popup->focusOrder();
        }
        CollectControls(popup->gameObject(), controls);
        return controls;
    }
    for (Canvas* canvas : Canvas::All(world())) {
        if (canvas->navigable) {
            CollectControls(canvas->gameObject(), controls);
        }
    }
    return controls;
}

GameObject* UiNavigation::focused() const {
    GameObject* focus = m_focus.Get();
    if (!focus) {
        return nullptr;
    }
    // A live object is not enough: it may have been hidden or disabled, or a popup may have opened
    // over it. The list is rebuilt at each call.
    const auto controls = Controls();
    return std::find(controls.begin(), controls.end(), focus) != controls.end() ? focus : nullptr;
}

void UiNavigation::Focus(GameObject* control) {
    // Has to come before the assignment, as it reads the old focus. Its answer is ignored, so the
    // focus moves even when the submit opened a popup.
    LeaveField(control);
    m_focus = control;
}

bool UiNavigation::LeaveField(const GameObject* next) {
    GameObject* focus = m_focus.Get();
    auto* field = focus && focus != next ? focus->GetComponent<InputField>() : nullptr;
    if (!field) {
        return false;
    }
    // Cleared before the submit, so a listener that sets the focus meanwhile cannot submit this
    // field a second time.
    m_focus = nullptr;
    if (field->text.empty()) {
        return false; // nothing typed: nothing to check
    }
    // Leaving a text field ends its edit, as a phone's keyboard closing does, so what was typed is checked and
    // never left behind half-entered. A popup that the check opens takes the press that left the field.
    const Popup* before = TopPopup();
    field->Submit(field->text);
    // Any change of the topmost popup counts, one closing as well as one opening.
    return TopPopup() != before;
}

GameObject* UiNavigation::Press(Vec2 screenPixels) {
    GameObject* hit = HitTestControl(world(), screenPixels);
    // LeaveField runs even when nothing was hit, so a press on empty space ends an edit too. A
    // press on the focused field itself leaves its edit going.
    if (LeaveField(hit) || !hit) {
        return nullptr;
    }
    // The interactable test is for an object that counts as a control through its toggle or text
    // field while its button is off.
    if (auto* button = hit->GetComponent<Button>(); button && button->interactable) {
        button->Click();
    } else if (auto* toggle = hit->GetComponent<Toggle>()) {
        toggle->SetIsOn(!toggle->isOn);
    } else {
        m_focus = hit; // a text field: typing goes there now
    }
    return hit;
}

bool UiNavigation::TypeText(std::string_view utf8) {
    GameObject* focus = focused();
    auto* field = focus ? focus->GetComponent<InputField>() : nullptr;
    if (!field) {
        return false;
    }
    field->Type(utf8);
    return true;
}

void UiNavigation::Move(Vec2 direction) {
    const Popup* popup = TopPopup();
    const bool ordered = popup && popup->focusOrder;
    if (ordered && direction.y == 0.0f) {
        return; // sideways belongs to a screen that orders its controls
    }
    const auto controls = Controls();
    if (controls.empty()) {
        return;
    }
    GameObject* from = focused();
    if (!from) {
        m_focus = controls.front(); // the first press shows where the focus is
        return;
    }
    if (ordered) {
        // Down is the next control of the screen's list, Up the one before; the ends stay put.
        const auto at = std::find(controls.begin(), controls.end(), from);
        // Up at the first entry yields end(), the mark for no move; Down at the last entry reaches
        // end() by itself.
        const auto next = direction.y < 0.0f ? at + 1 : at == controls.begin() ? controls.end() : at - 1;
        // LeaveField is asked only when there is somewhere to go, so pressing Up at the top of the
        // list does not end an edit.
        if (next != controls.end() && !LeaveField(*next)) {
            m_focus = *next;
        }
        return;
    }
    // The nearest control ahead, straying sideways counting double, so a column or a row is walked in order.
    const Vec2 origin = Centre(*from);
    GameObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (GameObject* candidate : controls) {
        const Vec2 offset = Centre(*candidate) - origin;
        const float ahead = offset.x * direction.x + offset.y * direction.y;
        // Half a unit of slack keeps controls level with the focus from counting as ahead through
        // rounding.
        if (candidate == from || ahead <= 0.5f) {
            continue;
        }
        const float aside = std::abs(offset.x * direction.y - offset.y * direction.x);
        // Moving down, a control 100 below and straight under scores 100, while one 60 below and
        // 30 aside scores 60 + 60 = 120, so the first wins. On a tie the earlier one in the list
        // stays.
        if (const float score = ahead + 2.0f * aside; score < bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    if (best && !LeaveField(best)) {
        m_focus = best;
    }
}

void UiNavigation::Submit() {
    GameObject* focus = focused();
    if (!focus) {
        return;
    }
    if (auto* button = focus->GetComponent<Button>()) {
        button->Click();
    } else if (auto* toggle = focus->GetComponent<Toggle>()) {
        toggle->SetIsOn(!toggle->isOn);
    } else if (auto* field = focus->GetComponent<InputField>()) {
        // Submitting from the keyboard leaves the focus in the field and sends even an empty text,
        // unlike LeaveField.
        field->Submit(field->text);
    }
}

void UiNavigation::Back() {
    Button* back = nullptr;
    if (Popup* popup = TopPopup()) {
        // A popup without a back button leaves this null, so the canvases behind it do not answer
        // either.
        back = popup->backButton;
    } else {
        for (Canvas* canvas : Canvas::All(world())) {
            if (canvas->navigable && canvas->backButton) {
                // No early exit: the last navigable canvas with a back button wins.
                back = canvas->backButton;
            }
        }
    }
    if (back) {
        back->Click();
    }
}

void UiNavigation::SampleInput() {
    const InputSystem& input = InputSystem::Of(world());
    const Keyboard& keys = input.keyboard();
    const unsigned pad = PadButtons(input);
    // Bits set now but not last frame: with Up held before (1) and Up and Left now (5), 5 & ~1
    // leaves 4, Left. A held d-pad therefore moves the focus once.
    const unsigned padDown = pad & ~m_padHeld;
    m_padHeld = pad;
    const auto pressed = [&](Key key, unsigned bit) { return keys.key(key).down || (padDown & bit) != 0; };
    // One direction a frame, Up first. Submit and Back are tested separately, so a Return in the
    // same frame acts on the focus just moved.
    if (pressed(Key::UpArrow, kPadUp)) {
        Move({0.0f, 1.0f});
    } else if (pressed(Key::DownArrow, kPadDown)) {
        Move({0.0f, -1.0f});
    } else if (pressed(Key::LeftArrow, kPadLeft)) {
        Move({-1.0f, 0.0f});
    } else if (pressed(Key::RightArrow, kPadRight)) {
        Move({1.0f, 0.0f});
    }
    if (pressed(Key::Return, kPadSouth)) {
        Submit();
    }
    if (pressed(Key::Escape, kPadEast)) {
        Back();
    }
    // The cheap test of m_focus comes first, since focused() builds the whole control list.
    if (keys.key(Key::Backspace).down && m_focus) {
        if (GameObject* focus = focused(); focus && focus->GetComponent<InputField>()) {
            focus->GetComponent<InputField>()->Backspace();
        }
    }
}

} // namespace engine
