#pragma once

#include <imgui.h>

namespace engine {

/// The UI's fonts: the Latin face, with the Chinese face merged in for the common characters and every
/// character of the game's terms file. `chineseRanges` holds the merged ranges and must live until the atlas
/// is built. Returns the font to draw with; a missing font file is logged and ImGui's built-in font used.
ImFont* AddUiFonts(ImFontAtlas& atlas, float bakeSize, ImVector<ImWchar>& chineseRanges);

} // namespace engine
