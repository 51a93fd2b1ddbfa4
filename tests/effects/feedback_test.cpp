// The match's feedback effects change nothing of the match: the same seed plays the same events with the
// effects running as without them; and a world that draws nothing plays no effect and no sound at all.
#include "support/match_fixture.h"

#include "effects/feedback.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/camera.h"
#include "platform/core/event_log.h"
#include "platform/graphics/particle_system.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using engine::Vec3;

// Adds to the match fixture a way to record a run's events as text and to count the sounds that
// feedback effects made.
class FeedbackTest : public matchtest::MatchFixture {
protected:
    void TearDown() override {
        // The observer is static and refers to a local of Play, so it must not stay set after a
        // test that ended early.
        engine::EventLog::SetObserver(nullptr);
        MatchFixture::TearDown();
    }

    // A seeded Arena with pickup waves, the local player idle, for `seconds`; its events as written.
    std::vector<std::string> Play(bool effects, double seconds, size_t& mostParticles) {
        std::vector<std::string> events;
        // Events are kept as their JSON text in the order written, so comparing two runs compares
        // every field and the order as well.
        engine::EventLog::SetObserver([&events](const nlohmann::json& e) { events.push_back(e.dump()); });
        matchtest::MatchDef def;
        def.maxPlayer = 0;
        def.pickups = true;
        def.seed = 11;
        if (effects) {
            // The particle system is the only difference between the two kinds of run; without it
            // the lookup in the loop gives null and the peak stays 0.
            def.tweak = [](match::GameManager&) { engine::World::Current().AddSystem<engine::ParticleSystem>(); };
        }
        Load(def);
        mostParticles = 0;
        const double end = world->time() + seconds;
        while (world->time() < end) {
            world->Step();
            if (auto* particles = world->GetSystem<engine::ParticleSystem>()) {
                mostParticles = std::max(mostParticles, particles->liveCount());
            }
        }
        // Ends the match here so that one test can play two in turn. The fixture's TearDown runs
        // again after the test, so it has to bear a second call.
        MatchFixture::TearDown();
        engine::EventLog::SetObserver(nullptr);
        return events;
    }

    static size_t EffectSounds(engine::World& w) {
        const auto& played = engine::Audio::For(w).recording()->played();
        const auto& names = effects::FeedbackEffectNames();
        // A sound counts when its source is the name of a feedback effect, so other match sounds
        // do not disturb the count.
        return size_t(std::count_if(played.begin(), played.end(), [&](const engine::PlayedSound& p) {
            return std::find(names.begin(), names.end(), p.source) != names.end();
        }));
    }
};

TEST_F(FeedbackTest, EffectsNeverChangeTheMatch) {
    size_t plainParticles = 0, shownParticles = 0;
    const std::vector<std::string> plain = Play(false, 40.0, plainParticles);
    const std::vector<std::string> shown = Play(true, 40.0, shownParticles);
    // Without a kill the equality below would prove little, so a run with none stops the test.
    ASSERT_GT(std::count_if(plain.begin(), plain.end(),
                            [](const std::string& e) { return e.find("\"ev\":\"kill\"") != std::string::npos; }),
              0)
        << "the match has kills to show";
    EXPECT_EQ(plainParticles, 0u);
    EXPECT_GT(shownParticles, 50u) << "the effects did run";
    EXPECT_EQ(shown, plain);
}

TEST_F(FeedbackTest, AWorldThatDrawsNothingShowsAndPlaysNothing) {
    Build(matchtest::WithPlayers(2));
    DisarmBots();
    fighter::CharacterAnimator& bot = Bot(1);
    Place(bot, Player().xform->position() + Vec3(2.0f, 0.0f, 0.0f));
    bot.ApplyDamage(Player(), -1.0f, 1.0f, engine::kForward);
    // Both ways are tried: an effect asked for directly, which must report false, and those that
    // the hit above and its aftermath would cause.
    EXPECT_FALSE(effects::Feedback::Play(*world, effects::kDeath, Vec3(0.0f)));
    StepSeconds(3.0); // the death routine, the stone rising
    EXPECT_EQ(EffectSounds(*world), 0u);
}

TEST_F(FeedbackTest, AnEffectSoundsAtItsLevelNearTheMiddleOfTheViewAndFadesAway) {
    Build(matchtest::WithPlayers(1));
    world->AddSystem<engine::ParticleSystem>();
    StepSeconds(1.0); // the camera settles on the player
    const engine::Camera& camera = *engine::Camera::main(*world);
    const Vec3 ahead = camera.transform().forward();
    const Vec3 eye = camera.transform().position();
    // Follows the view ray down to height 0: from 10 m up with ahead.y at -0.5 the factor is 20.
    // The camera has to look downward, or the factor is negative or undefined.
    const Vec3 middle = eye + ahead * (-eye.y / ahead.y); // where the view meets the ground
    struct Case {
        float away; ///< metres from the middle of the view
        float level;
    };
    const float full = engine::ParticleEffects::Find(effects::kStoneRise)->soundVolume;
    for (const Case c : {Case{0.0f, full}, Case{5.0f, full}, Case{19.0f, full * 0.5f}, Case{40.0f, 0.0f}}) {
        SCOPED_TRACE(c.away);
        const auto& played = engine::Audio::For(*world).recording()->played();
        const size_t before = played.size();
        // True is expected even at 40 m, where the effect plays and only its sound is left out.
        EXPECT_TRUE(effects::Feedback::Play(*world, effects::kStoneRise, middle + Vec3(c.away, 0.0f, 0.0f)));
        if (c.level == 0.0f) {
            EXPECT_EQ(played.size(), before) << "too far to hear";
            continue;
        }
        ASSERT_EQ(played.size(), before + 1);
        EXPECT_EQ(played.back().clip, "stone_rise");
        EXPECT_NEAR(played.back().volume, c.level, 1e-4f);
    }
}

} // namespace
