/*
 * Checks how effect JSON becomes a ParticleEffect and how a refusal is worded. The parse tests
 * start from one good document, kGood, and change or remove one part of it, so a complaint can be
 * traced to that part. They hand the parser JSON already in memory, with the file name as plain
 * text for its messages; the last test goes through LoadParticleEffectFile and real paths instead.
 */
#include "platform/graphics/particle_effect.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace engine {
namespace {

// Has no blend, maxParticles or rate. The good-file test relies on that to see defaults, and the
// burst of 0 below is refused only because no rate stands in for it.
const char* kGood = R"({"burst": 4, "lifetime": [0.2, 0.4], "color": [{"t": 0, "color": [1, 0.5, 0, 1]}],
                       "size": [{"t": 0, "size": 0.3}], "sound": {"clip": "impact", "volume": 0.5}})";

TEST(ParticleEffectTest, AGoodFileReadsWithItsDefaults) {
    ParticleEffect e;
    std::string error;
    ASSERT_TRUE(ParseParticleEffect(nlohmann::json::parse(kGood), "spark.json", "spark", e, error)) << error;
    // The name comes from the fourth argument; the JSON holds none.
    EXPECT_EQ(e.name, "spark");
    EXPECT_EQ(e.burst, 4);
    EXPECT_FLOAT_EQ(e.lifetimeMax, 0.4f);
    // Neither blend nor the limit of 64 is in kGood, so both values are defaults.
    EXPECT_EQ(e.blend, ParticleBlend::Additive);
    EXPECT_EQ(e.sound, "impact");
    EXPECT_EQ(e.maxParticles, 64);
}

// Each refusal names the file and the first key at fault.
TEST(ParticleEffectTest, BadKeysAreRefusedByName) {
    struct Case {
        const char* change; // merged into the good file
        const char* message;
    };
    const Case cases[] = {
        {R"({"lifetime": "long"})", "key 'lifetime' must be an array of 2 numbers, got \"long\""},
        {R"({"lifetime": [0.5, 0.1]})", "key 'lifetime' must be [lowest, highest], got [0.5,0.1]"},
        {R"({"spread": 400})", "key 'spread' must be a number from 0 to 180, got 400"},
        {R"({"burst": 2.5})", "key 'burst' must be a whole number from 0 to 1000, got 2.5"},
        {R"({"burst": 0})", "key 'burst' must be above 0 when there is no rate"},
        {R"({"blend": "glow"})", "key 'blend' must be \"additive\" or \"alpha\", got \"glow\""},
        {R"({"direction": [0, 0, 0]})", "key 'direction' must not be the zero vector"},
        {R"({"color": []})", "key 'color' must be an array of 1 to 16 keys, got []"},
        {R"({"color": [{"t": 0.5, "color": [1, 1, 1, 1]}, {"t": 0.2, "color": [1, 1, 1, 1]}]})",
         "key 'color[1].t' must not be below the key before it, got 0.2"},
        {R"({"color": [{"t": 0, "color": [1, 2, 1, 1]}]})", "key 'color[0].color[1]' must be a number from 0 to 1"},
        {R"({"size": [{"t": 0}]})", "key 'size[0]' must be an object with \"t\" and \"size\""},
        {R"({"sound": {"clip": "", "volume": 1}})", "key 'sound.clip' must be a clip's name"},
        {R"({"sound": {"clip": "impact", "volume": 3}})", "key 'sound.volume' must be a number from 0 to 1, got 3"},
        {R"({"lifetimes": 1})", "key 'lifetimes' is not an effect key (known: blend, burst, rate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        nlohmann::json doc = nlohmann::json::parse(kGood);
        // A merge patch replaces arrays whole but merges objects key by key, so a change to color
        // drops the good key list. A null in a patch would delete the key.
        doc.merge_patch(nlohmann::json::parse(c.change));
        ParticleEffect e;
        std::string error;
        EXPECT_FALSE(ParseParticleEffect(doc, "fx/spark.json", "spark", e, error));
        // rfind with position 0 matches only at the start, so the expected text may stop early, as
        // the list of known keys does.
        EXPECT_EQ(error.rfind(std::string("fx/spark.json: ") + c.message, 0), 0u) << error;
    }
}

TEST(ParticleEffectTest, AMissingRequiredKeyIsNamed) {
    for (const char* key : {"lifetime", "color", "size"}) {
        SCOPED_TRACE(key);
        nlohmann::json doc = nlohmann::json::parse(kGood);
        doc.erase(key);
        ParticleEffect e;
        std::string error;
        EXPECT_FALSE(ParseParticleEffect(doc, "spark.json", "spark", e, error));
        EXPECT_EQ(error, std::string("spark.json: key '") + key + "' is missing");
    }
}

TEST(ParticleEffectTest, FilesThatCannotBeReadOrParsedAreRefused) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("particle_effect_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string broken = (dir / "broken.json").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load below.
    std::ofstream(broken) << "{\"burst\": ";
    ParticleEffect e;
    std::string error;
    EXPECT_FALSE(LoadParticleEffectFile(broken, e, error));
    EXPECT_EQ(error.rfind(broken + ": ", 0), 0u) << error;
    EXPECT_FALSE(LoadParticleEffectFile((dir / "absent.json").string(), e, error));
    EXPECT_EQ(error, (dir / "absent.json").string() + ": cannot be read");
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace engine
