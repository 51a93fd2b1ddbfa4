#pragma once

#include "platform/core/math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A pattern the scene shaders draw over a surface, in world units, so the floor and the walls read as
/// built things without a texture: see scene_shaders.cpp.
enum class SurfacePattern : uint8_t {
    None,
    Tiles,  ///< square flagstones with grout lines, each stone a slightly different tone
    Bricks, ///< courses of bricks on the sides, flagstones on top, darker toward the foot
    Waves,  ///< faceted sea: each facet catches the light as the swell moves (lit per vertex, free per pixel)
};

/// How a surface or a UI element is drawn. Materials are shared, named and live for the whole process;
/// renderers and UI elements point at them and never own them.
struct Material {
    std::string name;
    Vec4 color{1.0f};         ///< base colour (linear RGBA); UI: multiplied with the element's own colour
    Vec4 emission{0.0f};      ///< added light (rgb) and its strength (a); glowing orbs, rage
    float rim = 0.0f;         ///< rim light strength; rage outlines
    bool desaturate = false;  ///< draw in greys (UI "gray" and "grayText")
    bool transparent = false; ///< alpha-blended
    bool pulse = false;       ///< emission pulses over time (rage look, orb glow)
    /// Radius of a soft additive halo around objects drawn with this surface, in multiples of the object's
    /// largest half-size (0: none); tinted by the emission colour. Energy orbs glow with it.
    float glow = 0.0f;
    SurfacePattern pattern = SurfacePattern::None;
    float patternScale = 1.0f; ///< world size of one stone, one brick course pair or one wave
};

/// The process-wide material registry. "default", "gray" and "grayText" always exist.
class Materials {
public:
    /// The material of that name, created with default values on first use.
    static Material& Get(std::string_view name);
    /// The material of that name, or nullptr when none was made.
    static Material* Find(std::string_view name);
    static std::vector<std::string> Names();
};

} // namespace engine
