/*
 * Drives the match screen: level, energy, bullets, rage, clock, pause and gamepad switching. Awake
 * publishes the object as the global instance and as provider of two interfaces, through which
 * fighters and the match reach it; OnDestroy takes both back. Calls from the match mostly write
 * straight to widgets, while Update handles the pause key and a routine watches for gamepads. The
 * bullet display has two layers: an icon's parent is the slot, opened by level, and the icon
 * itself is the loaded bullet.
 */
#include "ui/common_interface.h"

#include "match/game_manager.h"
#include "match/tool_kit.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/graphics/material.h"
#include "platform/input/input.h"
#include "platform/services/leaderboard_service.h"
#include "platform/services/reachability.h"
#include "platform/text/localization.h"
#include "platform/ui/bar.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/popup.h"
#include "platform/ui/text.h"
#include "ui/match_rewards.h"

namespace ui {

void SetGray(engine::GameObject& target, bool on, engine::Material& gray, engine::Material& grayText) {
    engine::Material& normal = engine::Materials::Get("default");
    for (engine::Text* text : target.GetComponentsInChildren<engine::Text>()) {
        text->material = on ? &grayText : &normal;
        // The shadow is switched off with the grey look and comes back with the normal one.
        if (auto* shadow = text->gameObject().GetComponent<engine::Shadow>()) {
            shadow->SetEnabled(!on);
        }
    }
    for (engine::Image* image : target.GetComponentsInChildren<engine::Image>()) {
        if (!on) {
            image->material = &normal;
            continue;
        }
        image->material = &gray;
        // A tinted image gets an even light grey so that no hue of its own remains; a white one is
        // left as it is.
        if (image->color != engine::Vec4(1.0f)) {
            image->color = engine::Vec4(0.8f, 0.8f, 0.8f, 1.0f);
        }
    }
}

void CommonInterface::Awake() {
    Instance = this;
    engine::Providers& providers = gameObject().world().providers();
    providers.Provide<fighter::FighterScreen>(*this);
    providers.Provide<match::MatchInterface>(*this);
    // This and the checks below fill only what is still unset, so materials or functions assigned
    // before Awake are kept.
    if (!gray) {
        gray = &engine::Materials::Get("gray");
    }
    if (!grayText) {
        grayText = &engine::Materials::Get("grayText");
    }
    if (!joystickNames) {
        joystickNames = &engine::Input::GetJoystickNames;
    }
    if (!networkCheck) {
        networkCheck = [] {
            if (engine::Reachability::internetReachable()) {
                return true;
            }
            engine::Log::Line("No internet connection");
            return false;
        };
    }
}

// The instance goes with its scene, so no fighter ever reaches a destroyed screen.
void CommonInterface::OnDestroy() {
    // Another screen's Awake may already have replaced the instance; clearing it regardless would
    // drop the newer one.
    if (Instance == this) {
        Instance = nullptr;
    }
    engine::Providers& providers = gameObject().world().providers();
    providers.Withdraw<fighter::FighterScreen>(*this);
    providers.Withdraw<match::MatchInterface>(*this);
}

void CommonInterface::Start() {
    mask->SetActive(false);
    // The starting state is level 1 with no energy, one open slot and one bullet in it.
    InitLevel(1, 0);
    InitBullet(1, 1);
    leaderboardButton->SetActive(false);

    m_adverts.CacheFirstNetwork();

    // Overwrites the scaler's resolution with the fitted one, which the fighters' labels then read
    // for their placement.
    cs->referenceResolution = FitReferenceResolution(engine::Screen::aspect(), cs->referenceResolution);

    StartRoutine("CheckForGamepad", CheckForGamepad());
}

void CommonInterface::OnEnable() {
    m_adverts.Listen();
}

void CommonInterface::OnDisable() {
    m_adverts.StopListening();
}

// Energy is a percentage and the bar takes a fraction, so 35 becomes 0.35. Slots are set both ways
// here: level 2 opens the first two and closes the rest, which UpdateLevel does not do.
void CommonInterface::InitLevel(int level, int energy) {
    levelLabel->text = std::to_string(level);
    energyBar->value = float(energy) / 100.0f;
    for (size_t i = 0; i < icons.size(); ++i) {
        icons[i]->transform().parent()->gameObject().SetActive(int(i) < level);
    }
}

// Escape ("Cancel") opens the pause window and closes it again, as its on-screen buttons do; not over the
// revive and end screens, which have their own choices.
void CommonInterface::Update() {
    if (!pauseRoot || !engine::Input::GetButtonDown("Cancel")) {
        return;
    }
    if ((reviveRoot && reviveRoot->isOpen()) || (endRoot && endRoot->isOpen())) {
        return;
    }
    if (pauseRoot->isOpen()) {
        ResumePause();
    } else {
        StartPause();
    }
}

// The level must not exceed the number of icons, as the loop indexes them directly; InitLevel is
// bounded by the icons instead.
void CommonInterface::UpdateLevel(int level, int energy) {
    levelLabel->text = std::to_string(level);
    energyBar->value = float(energy) / 100.0f;
    // Slots only ever open: a lower level leaves the extra ones showing.
    for (int i = 0; i < level; ++i) {
        icons[size_t(i)]->transform().parent()->gameObject().SetActive(true);
    }
}

// Sets the icons inside the first `level` slots: level 3 with 2 bullets shows icons 0 and 1 and
// hides icon 2. Slots past the level are left alone.
void CommonInterface::InitBullet(int level, int bullet) {
    for (int i = 0; i < level; ++i) {
        icons[size_t(i)]->SetActive(i < bullet);
    }
}

// Takes the count after adding, which must be at least 1: going from 2 to 3 passes 3 and shows
// icon 2.
void CommonInterface::AddBullet(int bullet) {
    icons[size_t(bullet - 1)]->SetActive(true);
}

// Takes the count after removal, hence no minus one: going from 3 to 2 passes 2 and hides icon 2.
void CommonInterface::RemoveBullet(int bullet) {
    icons[size_t(bullet)]->SetActive(false);
}

// Writes a value without changing which bar is visible; SetRageFull makes that switch.
void CommonInterface::UpdateRage(float value, bool isRage) {
    (isRage ? rageFullBar : rageBar)->value = value;
}

void CommonInterface::SetRageFull(bool on) {
    rageFullBar->gameObject().SetActive(on);
    rageBar->gameObject().SetActive(!on);
}

void CommonInterface::UpdateRoll(float value) {
    rollBar->value = value;
}

void CommonInterface::ShowSword(bool on) {
    (void)on;
}

void CommonInterface::ShowCharge(bool on) {
    (void)on;
}

// Needs a live GameManager, as do the clock and pause calls, which also dereference its instance
// unchecked.
void CommonInterface::UpdateSurviver() {
    const match::GameManager& gm = *match::GameManager::Instance;
    surviverLabel->text = engine::Localization::Format("Battle_Survival", gm.surviverCount());
    engine::EventLog::Emit("survivors", {{"count", gm.surviverCount()}, {"fake", gm.fakePlayer}});
}

void CommonInterface::UpdateTime() {
    ShowClock(match::GameManager::Instance->startTime);
}

// The clock label is optional; a screen without one skips the text.
void CommonInterface::ShowClock(int32_t seconds) {
    if (time) {
        time->text = match::ToolKit::GetTime(seconds);
    }
}

void CommonInterface::OpenRevive() {
    if (reviveRoot) {
        reviveRoot->Open();
    }
}

void CommonInterface::CloseRevive() {
    if (reviveRoot) {
        reviveRoot->Close();
    }
}

void CommonInterface::CloseEnd() {
    if (endRoot) {
        endRoot->Close();
    }
}

// Offline, the time scale of 0 freezes the match; an online match runs on behind the window. The
// window is not checked for null here, as Update does before calling.
void CommonInterface::StartPause() {
    pauseRoot->Open();
    if (!match::GameManager::Instance->online) {
        engine::Time::SetTimeScale(0.0f);
    }
}

void CommonInterface::ResumePause() {
    pauseRoot->Close();
    if (!match::GameManager::Instance->online) {
        // Goes back to normal speed, not to whatever scale was set before the pause.
        engine::Time::SetTimeScale(1.0f);
    }
}

void CommonInterface::OpenLeaderboard() {
    engine::LeaderboardService::Show();
}

// Uses the materials that Awake fills in, so it must not be called earlier.
void CommonInterface::SetGray(engine::GameObject& target, bool on) {
    ui::SetGray(target, on, *gray, *grayText);
}

// Looks once a second and acts only when the state differs from `gamepad`, so the touch controls
// are switched and the log written once per change. The wait at the end hands control back;
// without it the endless loop would never return.
engine::Routine CommonInterface::CheckForGamepad() {
    for (;;) {
        const bool connected = !joystickNames().empty();
        if (gamepad && !connected) {
            gamepad = false;
            joystick->SetActive(true);
            attackButton->SetActive(true);
            engine::Log::Line("No gamepad");
        } else if (!gamepad && connected) {
            gamepad = true;
            joystick->SetActive(false);
            attackButton->SetActive(false);
            engine::Log::Line("Use gamepad");
        }
        co_await engine::Wait(1.0f);
    }
}

} // namespace ui
