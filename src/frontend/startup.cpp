/*
 * Sets the language, starts analytics, writes the sound and music defaults, then schedules the
 * faded change to the next scene.
 */
#include "frontend/startup.h"

#include "frontend/profile.h"
#include "platform/core/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/text/localization.h"

namespace frontend {

std::string Startup::ChooseLanguage(const std::string& defaultLanguage, const std::string& systemLanguage) {
    return defaultLanguage.empty() ? systemLanguage : defaultLanguage;
}

void Startup::Start() {
    const std::string system = engine::Device::SystemLanguage();
    // The language is set before the log reads it back, so the two lines show the system's
    // language and the one in force.
    engine::Localization::SetLanguage(ChooseLanguage(defaultLanguage, system));
    engine::Log::Line(system);
    engine::Log::Line(engine::Localization::CurrentLanguage());
    engine::Analytics::Initialise(appId, channel);
    Profile::WriteSettingsDefaults();
    // The delay counts from here, after the set-up calls above.
    Invoke("ShowMenu", logoSeconds, [this] { ShowMenu(); });
}

void Startup::ShowMenu() {
    engine::SceneManager::LoadSceneWithFade(nextScene, 0.5f, fadeColor);
}

} // namespace frontend
