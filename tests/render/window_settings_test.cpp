/*
 * Runs the WIDTHxHEIGHT parser over a table of texts, each with the verdict and numbers it must
 * give. Every case starts from a fresh settings object, so a value left by one case cannot satisfy
 * the next. An accepted text must set both sides and leave the error empty, while a refused one
 * must leave both sides at their defaults.
 */
#include "platform/graphics/window_settings.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(WindowSettings, ReadsWidthByHeightAndRefusesAnythingElse) {
    struct Case {
        const char* text;
        bool ok;
        int width, height;
    };
    // Each side may be 1 to 16384: 16384x16384 passes, while 16385x100 fails on its width alone.
    // 99999999999 does not fit a 32-bit int, so that row covers overflow during the number read.
    const Case cases[] = {
        {"1920x1080", true, 1920, 1080},
        {"1x1", true, 1, 1},
        {"16384x16384", true, 16384, 16384},
        {"0x0", false, 0, 0},
        {"1920x0", false, 0, 0},
        {"1920", false, 0, 0},
        {"1920x", false, 0, 0},
        {"x1080", false, 0, 0},
        {"1920x1080junk", false, 0, 0},
        {"1920x1080x2", false, 0, 0},
        {"1920X1080", false, 0, 0},
        {" 1920x1080", false, 0, 0},
        {"+1920x1080", false, 0, 0},
        {"-1920x1080", false, 0, 0},
        {"16385x100", false, 0, 0},
        {"99999999999x1", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WindowSettings settings;
        // Set before the parse so the last check can show that neither outcome touches this field.
        settings.fullscreen = true;
        std::string error;
        EXPECT_EQ(ParseWindowSize(c.text, settings, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(settings.width, c.width);
            EXPECT_EQ(settings.height, c.height);
            EXPECT_EQ(error, "");
        } else {
            // Nothing half-read is kept, and the message names what was given.
            EXPECT_EQ(settings.width, WindowSettings{}.width);
            EXPECT_EQ(settings.height, WindowSettings{}.height);
            EXPECT_NE(error.find(std::string("'") + c.text + "'"), std::string::npos) << error;
        }
        EXPECT_TRUE(settings.fullscreen);
    }
}

} // namespace
} // namespace engine
