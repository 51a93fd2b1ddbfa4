#pragma once

#include <cstdint>
#include <string>

namespace bots {
class CharacterAI;
}

namespace match {

class GameManager;

/// The match manager's bots: their names, their models and skills by mode and by the player's experience,
/// and the bots a room host adds online.
class BotSetup {
public:
    explicit BotSetup(GameManager& manager) : gm(manager) {}

    /// A name from the list of the current language that nobody in the roster has, if 100 draws find one.
    std::string RandomName() const;
    /// Sets the skill of the bot in roster slot `i` and returns the resource name of its model.
    std::string SetPlayerAI(int32_t i, bots::CharacterAI& ai) const;
    /// Online: creates `bots` networked bots for the room.
    void CreateBots(int32_t bots) const;

private:
    GameManager& gm;
};

} // namespace match
