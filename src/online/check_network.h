#pragma once

#include "platform/core/component.h"

namespace engine {
class Popup;
}

namespace online {

/// The guard in front of online play: whether a room service can be reached, with a popup saying so when
/// none can. One per scene that goes online (the menu, the lobby), reachable through `Instance`.
class CheckNetwork : public engine::Component {
public:
    static inline CheckNetwork* Instance = nullptr;

    bool startCheck = false;        ///< check once when the scene starts
    engine::Popup* popup = nullptr; ///< shown while no service can be reached

    /// Whether online play can start here: the device is online and a room service is configured or the
    /// embedded one can start. Shows `popup` when not, hides it when so.
    bool Check();
    /// Checks again; bound to the popup's retry control.
    void Retry();

    /// The reachability rule on its own, for callers with no scene (the headless runner).
    static bool Reachable();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

} // namespace online
