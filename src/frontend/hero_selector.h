#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

#include <functional>
#include <vector>

namespace engine {
class GameObject;
class Popup;
} // namespace engine

namespace frontend {

/// The shop's row of heroes: one item is centred in front of the camera; a drag across the screen, the
/// arrow keys, the gamepad's d-pad or its stick step to the next or previous one. Sits on the models' parent and
/// slides it so the selected item is at its origin.
class HeroSelector : public engine::Component {
public:
    float spacing = 2.4;      ///< world units between heroes
    float dragStep = 120.0f;  ///< screen pixels of drag that step one hero
    float slideSpeed = 10.0f; ///< how fast the row follows, per second
    bool dragEnabled = true;  ///< drags count only while the shop's touch area is held (`MainMenu.slide`)
    /// The keys, the d-pad and the stick step only while this is the topmost open popup, so a window opened
    /// over the shop keeps its arrows. None: always. Not owned.
    const engine::Popup* screen = nullptr;
    std::vector<engine::Ref<engine::GameObject>> items;
    std::function<void()> onCenter;

    int index() const { return m_index; }
    engine::GameObject* selected() const;
    /// Centres item i (clamped to the row) and tells `onCenter`.
    void Select(int i);
    void Next() { Select(m_index + 1); }
    void Previous() { Select(m_index - 1); }
    /// Places the items along the row and centres item `start` at once.
    void Initialise(int start);

protected:
    void Update() override;

private:
    int m_index = 0;
    int m_held = 0; ///< the direction pushed last frame
    bool m_dragging = false;
    float m_dragFrom = 0.0f;
};

} // namespace frontend
