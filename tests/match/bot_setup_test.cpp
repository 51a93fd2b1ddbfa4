/*
 * Checks how a match sets up its bots: the iq and model SetPlayerAI gives for a stored record, and
 * the names RandomName hands out. The fixture starts a two-fighter Arena match and keeps the brain
 * of its one bot, which the tests pass to SetPlayerAI again and again. A log observer installed
 * after the scene has started gathers the lines written from then on, and the difficulty line
 * among them tells a test which row of expectations applies.
 */
#include "support/match_fixture.h"

#include "match/tool_kit.h"
#include "platform/core/log.h"
#include "platform/store/secure_store.h"

#include <algorithm>

namespace matchtest {
namespace {

class BotSetupTest : public MatchFixture {
protected:
    void SetUp() override {
        StartMatch("_Scene1", [](match::GameManager& m) { m.maxPlayer = 2; });
        brain = &Brain(*Bots().at(0));
        engine::Log::SetObserver([this](std::string_view line) { lines.emplace_back(line); });
    }
    // The observer writes into this fixture's lines, so it is removed before the base class takes
    // the match down.
    void TearDown() override {
        engine::Log::SetObserver({});
        MatchFixture::TearDown();
    }
    // "Model 12" gives 12, because the prefix is six characters long. A wrong prefix records a
    // failure but does not stop the function, so std::stoi may then throw.
    static int ModelIndex(const std::string& model) {
        EXPECT_EQ(model.rfind("Model ", 0), 0u) << model;
        return std::stoi(model.substr(6));
    }

    bots::CharacterAI* brain = nullptr;
    std::vector<std::string> lines;
};

TEST_F(BotSetupTest, DifficultyFollowsTheStoredExperience) {
    // The rows sit on both sides of each border. Easy holds up to 2 plays with 9 best kills, and
    // either 3 plays or 10 kills leaves it. Hard needs both 50 plays and 30 kills, so 50 with 29
    // and 49 with 30 stay Normal.
    struct Case {
        int32_t play;
        int32_t bestKills;
        const char* mode; // "Normal" stands for either of the two Normal lines
    };
    const Case cases[] = {{0, 0, "Easy Mode"}, {2, 9, "Easy Mode"}, {2, 10, "Normal"},    {3, 0, "Normal"},
                          {50, 29, "Normal"},  {49, 30, "Normal"},  {50, 30, "Hard Mode"}};
    // iq is indexed by slot - 1; low and high are the inclusive bounds of the model number.
    struct Mode {
        const char* line;
        int32_t iq[5];
        int low;
        int high;
    };
    const Mode modes[] = {{"Easy Mode", {0, 0, 0, 0, 1}, 0, 4},
                          {"Normal Mode: balanced", {2, 2, 3, 3, 3}, 7, 20},
                          {"Normal Mode: unbalanced", {1, 1, 1, 3, 4}, 7, 20},
                          {"Hard Mode", {2, 4, 4, 4, 5}, 3, 13}};
    for (const Case& c : cases) {
        ASSERT_TRUE(engine::SecureStore::SetInt("play", c.play));
        ASSERT_TRUE(engine::SecureStore::SetInt("best_kills", c.bestKills));
        // Slots 6 and 7 lie past the five table entries and must leave the iq as it was.
        for (int32_t slot = 1; slot <= 7; ++slot) {
            SCOPED_TRACE(testing::Message() << "play " << c.play << " best_kills " << c.bestKills << " slot " << slot);
            lines.clear();
            brain->iq = 9; // the template's value, kept where the mode sets nothing
            const int model = ModelIndex(gm->SetPlayerAI(slot, *brain));
            ASSERT_EQ(lines.size(), 1u);
            if (std::string(c.mode) == "Normal") {
                EXPECT_EQ(lines[0].rfind("Normal Mode: ", 0), 0u) << lines[0];
            } else {
                EXPECT_EQ(lines[0], c.mode);
            }
            const Mode* mode = nullptr;
            // The whole line must match, which tells the two Normal variants apart. An unknown
            // line leaves mode null, and the assertion below stops the test before it is read.
            for (const Mode& m : modes) {
                mode = lines[0] == m.line ? &m : mode;
            }
            ASSERT_NE(mode, nullptr) << lines[0];
            EXPECT_EQ(brain->iq, slot <= 5 ? mode->iq[slot - 1] : 9);
            EXPECT_GE(model, mode->low);
            EXPECT_LE(model, mode->high);
        }
    }
}

TEST_F(BotSetupTest, SurvivalBotsAreRandomAndLogNothing) {
    gm->isSurvival = true;
    // 1 + i % 5 runs through slots 1 to 5, forty times each, since a single random draw would say
    // little about the range.
    for (int i = 0; i < 200; ++i) {
        lines.clear();
        const int model = ModelIndex(gm->SetPlayerAI(1 + i % 5, *brain));
        EXPECT_TRUE(lines.empty());
        EXPECT_GE(model, 0);
        EXPECT_LE(model, 20);
        EXPECT_GE(brain->iq, 0);
        EXPECT_LE(brain->iq, 3);
    }
}

TEST_F(BotSetupTest, NamesAvoidTheRosterUntilEveryNameIsTaken) {
    for (int i = 0; i < 50; ++i) {
        const std::string name = gm->RandomName();
        EXPECT_NE(std::find(match::ToolKit::enNames.begin(), match::ToolKit::enNames.end(), name),
                  match::ToolKit::enNames.end());
        for (const auto& record : gm->playerList) {
            EXPECT_NE(record->name, name) << "a free name exists";
        }
    }
    // Every English name taken: after 100 retries a duplicate is accepted.
    for (const std::string& name : match::ToolKit::enNames) {
        auto record = std::make_shared<match::PlayerInfo>(0);
        record->name = name;
        gm->playerList.push_back(record);
    }
    // With every name taken the search can't succeed, so this call returns only because the
    // retries are capped.
    const std::string name = gm->RandomName();
    EXPECT_NE(std::find(match::ToolKit::enNames.begin(), match::ToolKit::enNames.end(), name),
              match::ToolKit::enNames.end());
}

} // namespace
} // namespace matchtest
