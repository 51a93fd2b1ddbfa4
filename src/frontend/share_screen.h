#pragma once

#include "platform/core/component.h"

namespace engine {
class GameObject;
}

namespace frontend {

/// The share screen's language variant: in Chinese it shows the code to scan and the Chinese texts, in any
/// other language the English ones. Chosen each time the screen opens.
class ShareScreen : public engine::Component {
public:
    engine::GameObject* scan = nullptr;
    engine::GameObject* cn1 = nullptr;
    engine::GameObject* cn2 = nullptr;
    engine::GameObject* en1 = nullptr;
    engine::GameObject* en2 = nullptr;

protected:
    void OnEnable() override;
};

} // namespace frontend
