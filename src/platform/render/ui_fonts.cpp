#include "platform/render/ui_fonts.h"

#include "platform/core/log.h"
#include "platform/text/localization.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace engine {
namespace {

constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kChineseFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

} // namespace

ImFont* AddUiFonts(ImFontAtlas& atlas, float bakeSize, ImVector<ImWchar>& chineseRanges) {
    ImFont* font = nullptr;
    if (std::filesystem::exists(kLatinFont)) {
        font = atlas.AddFontFromFileTTF(kLatinFont, bakeSize, nullptr, atlas.GetGlyphRangesDefault());
    } else {
        Log::Line(std::string("ui: font ") + kLatinFont + " not found; using the built-in font");
    }
    if (font && std::filesystem::exists(kChineseFont)) {
        // The common Chinese set misses some characters of the game's own texts (the nickname's caption, a
        // help page), so every character of the terms file is baked as well.
        ImFontGlyphRangesBuilder ranges;
        ranges.AddRanges(atlas.GetGlyphRangesChineseSimplifiedCommon());
        if (std::ifstream terms(Localization::DefaultTermsPath()); terms) {
            const std::string text((std::istreambuf_iterator<char>(terms)), std::istreambuf_iterator<char>());
            ranges.AddText(text.c_str(), text.c_str() + text.size());
        }
        chineseRanges.clear();
        ranges.BuildRanges(&chineseRanges);
        ImFontConfig merge;
        merge.MergeMode = true;
        merge.OversampleH = 1; // thousands of glyphs: keep the atlas small
        merge.OversampleV = 1;
        atlas.AddFontFromFileTTF(kChineseFont, bakeSize, &merge, chineseRanges.Data);
    } else if (font) {
        Log::Line(std::string("ui: font ") + kChineseFont + " not found; Chinese text shows as boxes");
    }
    if (!font) {
        ImFontConfig config;
        config.SizePixels = bakeSize;
        font = atlas.AddFontDefault(&config);
    }
    return font;
}

} // namespace engine
