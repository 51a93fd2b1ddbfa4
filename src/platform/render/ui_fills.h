#pragma once

#include <imgui.h>

namespace engine {

// The draw list's anti-aliased fills of a rounded rectangle and a disc, the same pixels with their insides cut
// differently. The list fans a convex shape from its first point: long slivers that software rendering shades a
// 4x4 block at a time along every edge, so a big panel or disc cost half as much again as its pixels. Here the
// inside fans from four hubs (a rounded rectangle's corner centres, or four points round a disc's centre) with
// the rectangle of the hubs in the middle; the outline and its fringe stay the list's own.

/// As `list.AddRectFilled(a, b, color, rounding)`.
void FillRoundedRect(ImDrawList& list, ImVec2 a, ImVec2 b, ImU32 color, float rounding);

/// As `list.AddCircleFilled(centre, radius, color, segments)`.
void FillDisc(ImDrawList& list, ImVec2 centre, float radius, ImU32 color, int segments);

} // namespace engine
