#pragma once

#include "platform/core/component.h"

namespace engine {

/// A window over the screen; open shows its object, close hides it.
class Popup : public Component {
public:
    void Open();
    void Close();
    bool isOpen() const;
};

} // namespace engine
