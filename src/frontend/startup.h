#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

#include <string>

namespace frontend {

/// Application start, in the first scene: the language, the first-start settings and the analytics
/// service; after the logo's entrance it moves on to the menu.
class Startup : public engine::Component {
public:
    std::string defaultLanguage; ///< empty: the system language
    std::string appId = "7c1e4b9a2f6d4e08b3a5c9d1e2f40a6b";
    std::string channel = "APP_STORE";
    std::string nextScene = "Menu";
    float logoSeconds = 1.5f; ///< how long the logo shows before the menu
    engine::Vec4 fadeColor{1.0f};

    /// The language the game starts in: the scene's choice when it makes one, else the system's.
    static std::string ChooseLanguage(const std::string& defaultLanguage, const std::string& systemLanguage);

protected:
    void Start() override;

private:
    void ShowMenu();
};

} // namespace frontend
