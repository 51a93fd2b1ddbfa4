#pragma once

#include "platform/core/math.h"
#include "platform/ui/text.h"

#include <imgui.h>

#include <string_view>

namespace engine {

/// RGBA 0 to 1 (clamped) as a draw-list colour.
ImU32 ToImColor(Vec4 color);

/// Draws a named built-in sprite filling the pixel box a..b (top left, bottom right): "" a rounded
/// rectangle, "circle" a disc, "bar_fill" a bar with round ends; any other name a rounded rectangle with a
/// small symbol when the name suggests one ("pause", "play", "close", "star", "plus"), else a plain one.
void DrawSprite(ImDrawList& list, std::string_view sprite, ImVec2 a, ImVec2 b, ImU32 color);

/// The sprite's box filled as a clock hand sweeps clockwise from twelve o'clock over `fill` (0 to 1) of a
/// turn: a pie of the disc for "circle", of the box otherwise.
void DrawRadialFill(ImDrawList& list, std::string_view sprite, ImVec2 a, ImVec2 b, float fill, ImU32 color);

/// Draws `text` (UTF-8, lines split at '\n') `size` pixels high inside the box a..b, each line aligned on
/// its own as `anchor` says.
void DrawAlignedText(ImDrawList& list, ImFont* font, std::string_view text, float size, ImVec2 a, ImVec2 b,
                     TextAnchor anchor, ImU32 color);

} // namespace engine
