#pragma once

#include <string>

#include "platform/core/component.h"

namespace engine {
class Text;
class GameObject;
class Transform;
} // namespace engine

namespace ui {

/// One kill-feed message, handed out by the "UI" pool for 2.5 seconds at a time.
class KillInfoItem : public engine::Component {
public:
    engine::Text* info = nullptr;         ///< the message
    engine::GameObject* enemy = nullptr;  ///< marker for messages about others
    engine::GameObject* self = nullptr;   ///< marker for messages about the local player
    engine::Transform* xform = nullptr;   ///< its own transform, cached on creation

    /// A knock-out: name1 won over name2; isPlayer when the winner is the local human player.
    void Init(engine::Transform& target, const std::string& name1, const std::string& name2, bool isPlayer);
    /// Someone joined the room.
    void InitJoin(engine::Transform& target, const std::string& name);

    void OnDespawned() override;

protected:
    void Awake() override;

private:
    void Place(engine::Transform& target, bool isPlayer);
};

} // namespace ui
