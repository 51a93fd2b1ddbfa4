/*
 * Draws names, skills and models for bots. An offline bot gets its iq and model from a table
 * picked by the stored play and kill counts, or from flat ranges in Survival; an online one is
 * created over the network with its name, number and model in the creation data. Nothing is kept
 * here between calls: the roster and spawn points are read from the manager each time.
 */
#include "match/bot_setup.h"

#include "bots/character_ai.h"
#include "match/game_manager.h"
#include "match/tool_kit.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/net/network.h"
#include "platform/store/secure_store.h"
#include "platform/text/localization.h"

#include <algorithm>

namespace match {

std::string BotSetup::RandomName() const {
    const std::vector<std::string>& names =
        engine::Localization::CurrentLanguage() == "Chinese (Simplified)" ? ToolKit::cnNames : ToolKit::enNames;
    // The integer Range leaves out its upper bound, so the index stays within the list, which must
    // not be empty.
    auto pick = [&] { return names[size_t(engine::Random::Range(0, int(names.size())))]; };
    auto taken = [&](const std::string& name) {
        return std::any_of(gm.playerList.begin(), gm.playerList.end(), [&](const auto& p) { return p->name == name; });
    };
    std::string candidate = pick();
    // After 100 clashes the last draw is taken as it is, even if someone has it.
    for (int retry = 0; retry < 100 && taken(candidate); ++retry) {
        candidate = pick();
    }
    return candidate;
}

std::string BotSetup::SetPlayerAI(int32_t i, bots::CharacterAI& ai) const {
    // Survival ignores experience and slot: any model from 0 to 20, any iq from 0 to 3.
    if (gm.isSurvival) {
        const std::string model = "Model " + std::to_string(engine::Random::Range(0, 21));
        ai.iq = engine::Random::Range(0, 4);
        return model;
    }
    const int32_t play = engine::SecureStore::GetInt("play", 0);
    const int32_t bestKills = engine::SecureStore::GetInt("best_kills", 0);
    struct Mode {
        int32_t iq[5];
        int32_t modelFrom;
        int32_t modelBound;
        const char* logLine;
    };
    static constexpr Mode kEasy{{0, 0, 0, 0, 1}, 0, 5, "Easy Mode"};
    static constexpr Mode kBalanced{{2, 2, 3, 3, 3}, 7, 21, "Normal Mode: balanced"};
    static constexpr Mode kUnbalanced{{1, 1, 1, 3, 4}, 7, 21, "Normal Mode: unbalanced"};
    static constexpr Mode kHard{{2, 4, 4, 4, 5}, 3, 14, "Hard Mode"};
    const Mode* mode;
    // Easy needs both counts low and hard needs both high. 60 plays with 12 best kills, or 1 play
    // with 15, fall through to the normal tables.
    if (play <= 2 && bestKills <= 9) {
        mode = &kEasy;
    } else if (play >= 50 && bestKills >= 30) {
        mode = &kHard;
    } else {
        // Drawn on each call, so two bots of the same match can come from different tables.
        mode = engine::Random::Value() >= 0.5f ? &kBalanced : &kUnbalanced;
    }
    // Slots beyond the fifth keep the iq of their template.
    if (i >= 1 && i <= 5) {
        // Slots count from 1 here: slot 4 of the unbalanced table reads iq[3], which is 3.
        ai.iq = mode->iq[i - 1];
    }
    engine::Log::Line(mode->logLine);
    return "Model " + std::to_string(engine::Random::Range(mode->modelFrom, mode->modelBound));
}

void BotSetup::CreateBots(int32_t bots) const {
    for (int32_t k = 0; k < bots; ++k) {
        const engine::Quat rotation = engine::Yaw(float(engine::Random::Range(0, 360)));
        // Snap returns nothing when no navigation mesh is in reach; the bot then starts at the
        // manager's own position.
        const engine::Vec3 position = GameManager::Snap(gm.GetRandomSpawnPos()).value_or(gm.transform().position());
        const std::string name = RandomName();
        const std::string model = "Model " + std::to_string(engine::Random::Range(6, 15));
        const int32_t s = engine::Random::Range(0, 4);
        engine::Network::Instantiate("Proxy_Online", position, rotation, 0,
                                     {name, int32_t(1000 + k), model, s, s, s, s, s});
    }
}

} // namespace match
