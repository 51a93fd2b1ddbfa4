#pragma once

namespace match {

class GameManager;

/// The match manager's roster: the offline line-up of the local player and `maxPlayer` - 1 bots, each a
/// fighter with its record, hero model and floating label, and the roster's order.
class Roster {
public:
    explicit Roster(GameManager& manager) : gm(manager) {}

    /// Builds the offline roster (nothing when `maxPlayer` is below 1); slot 0 is the local player.
    void Build();
    /// Orders the roster (higher score first, equal scores by lower rank; online by lower player id) and renumbers
    /// the ranks from 1.
    void Rank();

private:
    GameManager& gm;
};

} // namespace match
