#pragma once

#include "platform/physics/layers.h"

#include <array>
#include <cstdint>
#include <string>

namespace engine {

/// Which pairs of layers touch: only colliders on touching layers report trigger contacts, and a character
/// controller slides only along geometry on layers that touch its own. Symmetric by construction.
class LayerMatrix {
public:
    /// Every layer touches every layer.
    static LayerMatrix All();
    /// No layer touches any layer.
    static LayerMatrix None();

    /// Layers 0 to 31; out-of-range layers never touch.
    bool Touches(int a, int b) const;
    /// Sets whether two layers touch (both directions).
    void Set(int a, int b, bool touch);
    /// Mask of the layers that touch `layer`.
    uint32_t TouchMask(int layer) const;

    /// Reads a matrix from a JSON file of the form {"touch": {"Fighter": ["Item", ...], ...}}: every listed
    /// pair touches, everything else does not. On a missing or malformed file leaves `out` untouched,
    /// returns false and gives one line naming the file and the problem: in `error` when given, else logged.
    static bool LoadFile(const std::string& path, LayerMatrix& out, std::string* error = nullptr);
    /// As LoadFile, from text; `source` names it in the line.
    static bool Parse(const std::string& text, const std::string& source, LayerMatrix& out,
                      std::string* error = nullptr);

private:
    std::array<uint32_t, Layer::kCount> m_rows{};
};

/// Path of the game's layer matrix in the data folder.
std::string DefaultLayerMatrixPath();

} // namespace engine
