// Damaged data files of every kind the game loads: each is refused with one line that names the file, the
// key and what is accepted, before anything can crash, abort, hang or build a huge navigation grid.
#include "platform/anim/animator_controller.h"
#include "platform/map/map_data.h"
#include "platform/physics/layer_matrix.h"
#include "platform/text/localization.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Selects the parser in Refusal, so that one table of cases can cover four file formats.
enum class Kind { Map, Terms, Controller, Layers };

// The refusal line of `text` read as a file of `kind`, or "" when it was accepted.
std::string Refusal(Kind kind, const std::string& text) {
    // The parsers report failure in different ways: the map returns an error text that is empty on
    // success, the terms a status with a flag and a message, the other two a result that tests
    // false and a text written through a pointer. All are brought down to one string here. A
    // parser that refused without a text would look like acceptance, and the table's search for
    // its expected words would then fail.
    switch (kind) {
    case Kind::Map:
        return ParseMapData(text, "bad.json").error;
    case Kind::Terms: {
        const TermsLoadStatus status = Localization::Parse(text, "bad.json");
        return status.ok ? "" : status.message;
    }
    case Kind::Controller: {
        std::string error;
        return AnimatorController::Parse(text, "bad.json", &error) ? "" : error;
    }
    case Kind::Layers: {
        std::string error;
        LayerMatrix m;
        return LayerMatrix::Parse(text, "bad.json", m, &error) ? "" : error;
    }
    }
    // Each enumerator returns inside the switch; this line gives the function a result for any
    // other value.
    return "";
}

// Both arguments are pasted in as raw JSON, so a case can put in any damage it likes. `rest` has
// to bring its own leading comma: `, "decor": [3]` lands after the closed ground object. It may
// also repeat a key, as the case with a second "ground" does, where the later value is the one
// refused.
std::string Map(const std::string& ground, const std::string& rest = "") {
    return R"({"scene": "x", "ground": {"size": )" + ground + "}" + rest + "}";
}

// Repeats the same box, so the copies lie on top of each other. Their areas still add up: two
// boxes of 40 x 30 count as 2400 m2 against a ground of 40 x 40 = 1600, and entry 1 is blamed
// because the first 1200 still fit.
std::string Boxes(int count, const std::string& box) {
    std::string list;
    for (int i = 0; i < count; ++i) {
        list += (i ? "," : "") + box;
    }
    return R"(, "obstacles": [)" + list + "]";
}

// Nested(2) is "[[]]". The brackets balance, so depth is the one thing a parser can object to
// before it looks at the shape. `depth` must not be negative, since the cast would turn it into a
// huge length.
std::string Nested(int depth) {
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

TEST(DataFiles, DamagedFilesAreRefusedWithOneLineNamingTheKeyAndTheRange) {
    // `says` is a part of the expected line, not the whole of it, so wording around the key and
    // the range can change without touching the table. Limits that follow from other values are
    // worked out for a 40 m ground: half of it plus 10 m past the edge gives the -30 to 30 for a
    // box centre.
    struct Case {
        Kind kind;
        std::string text;
        const char* says;
    };
    // Correct by itself, so the case with 2500 copies fails for their number. Those copies would
    // also cover 2500 m2, more than the ground's 1600, so that case also expects the count to be
    // checked before the area.
    const std::string box = R"({"center": [0, 1, 0], "size": [1, 2, 1]})";
    const Case cases[] = {
        // Ground sizes that would take the navigation build's grid to terabytes or gigabytes.
        {Kind::Map, Map("[1e30, 40]"), "key 'ground.size[0]' must be a number above 0 up to 200, got 1e+30"},
        {Kind::Map, Map("[40, 1e4]"), "key 'ground.size[1]' must be a number above 0 up to 200, got 10000"},
        {Kind::Map, Map("[1e400, 40]"), "key 'size' holds a number too large for a double"},
        {Kind::Map, Map("[40, 40]", R"(, "settings": {"maxPlayer": 0})"),
         "key 'settings.maxPlayer' must be a number from 1 to 256, got 0"},
        {Kind::Map, Map("[40, 40]", R"(, "settings": {"maxPlayer": 1e5})"),
         "key 'settings.maxPlayer' must be a number from 1 to 256, got 100000"},
        {Kind::Map, Map("[40, 40]", R"(, "settings": {"maxPlayer": 6.5})"),
         "key 'settings.maxPlayer' must be a whole number from 1 to 256"},
        {Kind::Map, Map("[40, 40]", R"(, "settings": {"itemSpawnRate": -1})"),
         "key 'settings.itemSpawnRate' must be a number from 0 to 3600"},
        {Kind::Map, Map("[40, 40]", R"(, "settings": {"maxPlayers": 6})"),
         "key 'settings.maxPlayers' is not a setting (one of maxPlayer,"},
        {Kind::Map, Map("[40, 40]", R"(, "settings": {"maxPlayer": true})"),
         "key 'settings.maxPlayer' must be a number from 1 to 256, got true"},
        {Kind::Map, Map("[40, 40]", R"(, "settings": {"online": 2})"),
         "key 'settings.online' must be true or false, got 2"},
        {Kind::Map, Map("[40, 40]", Boxes(2500, box)), "key 'obstacles' holds 2500 entries; at most 500"},
        {Kind::Map, Map("[40, 40]", Boxes(2, R"({"center": [0, 1, 0], "size": [40, 2, 30]})")),
         "key 'obstacles[1].size' brings the boxes' footprints to 2400 m2; together they may cover at most the "
         "ground's 1600 m2"},
        {Kind::Map, Map("[40, 40]", Boxes(1, R"({"center": [1e6, 1, 0], "size": [1, 2, 1]})")),
         "key 'obstacles[0].center[0]' must be a number from -1000 to 1000, got 1e+06"},
        {Kind::Map, Map("[40, 40]", Boxes(1, R"({"center": [500, 1, 0], "size": [1, 2, 1]})")),
         "key 'obstacles[0].center[0]' must lie on the ground or at most 10 m past its edge, from -30 to 30"},
        {Kind::Map, Map("[40, 40]", Boxes(1, R"({"center": [0, 1, 0], "size": [1, 50, 1]})")),
         "key 'obstacles[0].size[1]' must be a height above 0 up to 10, got 50"},
        {Kind::Map, Map("[40, 40]", R"(, "spawnArea": {"points": [[0, 300, 0]]})"),
         "key 'spawnArea.points[0][1]' must be a height from -10 to 10"},
        {Kind::Map, Map("[40, 40]", R"(, "decor": [3])"), "key 'decor[0]' must be an object"},
        {Kind::Map, Map("[40, 40]", R"(, "ground": 7)"), "key 'ground' must be an object"},
        // Nesting that would run a recursive walk off the stack, in every kind of file.
        {Kind::Map, Nested(100000), "bad.json: arrays and objects nested deeper than 64 levels at byte 64"},
        {Kind::Terms, Nested(100000), "terms file bad.json: arrays and objects nested deeper than 64 levels"},
        {Kind::Controller, Nested(100000), "bad.json: arrays and objects nested deeper than 64 levels"},
        {Kind::Layers, Nested(100000), "bad.json is not valid JSON: arrays and objects nested deeper than 64 levels"},
        {Kind::Terms, R"({"languages": ["English"], "terms": {"x": {"English": 1e400}}})",
         "key 'English' holds a number too large for a double"},
        {Kind::Controller, "[1, 2]", "Animator controller bad.json: the root must be an object, got array"},
        {Kind::Controller, "\"menu\"", "Animator controller bad.json: the root must be an object, got string"},
        {Kind::Controller, R"({"layers": [{"states": [{"name": "Idle", "length": 1e300}]}]})",
         "key 'length' must be a number from -1000000 to 1000000, got 1e+300"},
        {Kind::Controller, R"({"parameters": [{"name": "n", "type": "int", "default": 1e12}]})",
         "key 'default' must be a number from -1000000 to 1000000"},
        {Kind::Controller, R"({"layers": 5})", "has a value of the wrong type"},
        {Kind::Layers, R"({"touch": {"Fighters": ["Item"]}})", "unknown layer \"Fighters\" (one of Default, Fighter,"},
    };
    for (const Case& c : cases) {
        // Cut to 120 characters because the deeply nested texts are 200000 long.
        SCOPED_TRACE(c.text.substr(0, 120));
        const std::string refusal = Refusal(c.kind, c.text);
        EXPECT_NE(refusal.find(c.says), std::string::npos) << refusal;
        // Checked apart from `says`, since most entries there leave the file name out.
        EXPECT_NE(refusal.find("bad.json"), std::string::npos) << refusal;
        EXPECT_EQ(refusal.find('\n'), std::string::npos) << "a refusal is one line: " << refusal;
    }
}

TEST(DataFiles, NestingUpToTheLimitIsStillRead) {
    // 64 levels parse; the refusal then comes from the map's own shape, not from the depth.
    const std::string refusal = Refusal(Kind::Map, Nested(64));
    EXPECT_NE(refusal.find("key '<root>' must be an object"), std::string::npos) << refusal;
    // One level more tips it over, which pins the limit from both sides.
    EXPECT_NE(Refusal(Kind::Map, Nested(65)).find("nested deeper than 64"), std::string::npos);
    // Brackets inside strings are text, not nesting.
    EXPECT_EQ(Refusal(Kind::Terms,
                      R"({"languages": ["English"], "terms": {"x": {"English": ")" + std::string(200, '[') + R"("}}})"),
              "");
    // The terms file at the default path has to pass the same checks, so the limits cannot be
    // tightened past what it needs. It is read from disk, so the path must resolve where the tests
    // run.
    ASSERT_TRUE(Localization::Load(Localization::DefaultTermsPath()).ok);
}

} // namespace
} // namespace engine
