/*
 * Keeps no open state of its own: the object's active flag is switched and read back.
 */
#include "platform/ui/popup.h"

#include "platform/core/game_object.h"

namespace engine {

void Popup::Open() {
    gameObject().SetActive(true);
}

void Popup::Close() {
    gameObject().SetActive(false);
}

bool Popup::isOpen() const {
    return gameObject().activeSelf();
}

} // namespace engine
