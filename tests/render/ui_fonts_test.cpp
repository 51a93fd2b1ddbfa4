#include "platform/render/imgui_layer.h"
#include "platform/render/ui_fonts.h"
#include "platform/text/localization.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace engine {
namespace {

// Every character the game's texts use, in either language, has a glyph: none is drawn as the missing-glyph box.
TEST(UiFontsTest, EveryCharacterOfTheTermsHasAGlyph) {
    if (!std::filesystem::exists("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")) {
        GTEST_SKIP() << "the Chinese font is not installed";
    }
    ImFontAtlas atlas;
    ImVector<ImWchar> ranges;
    ImFont* font = AddUiFonts(atlas, ImGuiLayer::fontBakeSize, ranges);
    ASSERT_TRUE(atlas.Build());

    std::ifstream file(Localization::DefaultTermsPath());
    ASSERT_TRUE(file) << Localization::DefaultTermsPath();
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string missing;
    for (size_t i = 0; i < text.size();) {
        // One UTF-8 character: its lead byte says how many bytes follow.
        unsigned c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        c &= length == 1 ? 0x7Fu : length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u;
        for (size_t k = 1; k < length && i + k < text.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        }
        if (c >= 0x20 && !font->FindGlyphNoFallback(ImWchar(c))) {
            missing += text.substr(i, length);
        }
        i += length;
    }
    EXPECT_EQ(missing, "");
}

} // namespace
} // namespace engine
