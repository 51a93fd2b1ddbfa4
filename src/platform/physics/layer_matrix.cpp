#include "platform/physics/layer_matrix.h"

#include "platform/core/log.h"

#include <nlohmann/json.hpp>

#include <array>
#include <fstream>
#include <sstream>
#include <utility>

namespace engine {
namespace {

constexpr std::array<std::pair<int, std::string_view>, 8> kNames{{
    {Layer::kDefault, "Default"},
    {Layer::kFighter, "Fighter"},
    {Layer::kProjectile, "Projectile"},
    {Layer::kStaticWorld, "StaticWorld"},
    {Layer::kItem, "Item"},
    {Layer::kFreeOrb, "FreeOrb"},
    {Layer::kHitZone, "HitZone"},
    {Layer::kRestingOrb, "RestingOrb"},
}};

bool InRange(int layer) {
    return layer >= 0 && layer < Layer::kCount;
}

} // namespace

std::string_view LayerName(int layer) {
    for (const auto& [number, name] : kNames) {
        if (number == layer) {
            return name;
        }
    }
    return {};
}

int LayerFromName(std::string_view name) {
    for (const auto& [number, known] : kNames) {
        if (known == name) {
            return number;
        }
    }
    return -1;
}

LayerMatrix LayerMatrix::All() {
    LayerMatrix m;
    m.m_rows.fill(kAllLayers);
    return m;
}

LayerMatrix LayerMatrix::None() {
    return LayerMatrix{};
}

bool LayerMatrix::Touches(int a, int b) const {
    return InRange(a) && InRange(b) && (m_rows[size_t(a)] & LayerMask(b)) != 0;
}

void LayerMatrix::Set(int a, int b, bool touch) {
    if (!InRange(a) || !InRange(b)) {
        return;
    }
    if (touch) {
        m_rows[size_t(a)] |= LayerMask(b);
        m_rows[size_t(b)] |= LayerMask(a);
    } else {
        m_rows[size_t(a)] &= ~LayerMask(b);
        m_rows[size_t(b)] &= ~LayerMask(a);
    }
}

uint32_t LayerMatrix::TouchMask(int layer) const {
    return InRange(layer) ? m_rows[size_t(layer)] : 0u;
}

bool LayerMatrix::LoadFile(const std::string& path, LayerMatrix& out) {
    std::ifstream in(path);
    if (!in) {
        Log::Line("physics layers: cannot open " + path);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, out);
}

bool LayerMatrix::Parse(const std::string& text, const std::string& source, LayerMatrix& out) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        Log::Line("physics layers: " + source + " is not valid JSON");
        return false;
    }
    if (!doc.is_object() || !doc.contains("touch") || !doc["touch"].is_object()) {
        Log::Line("physics layers: " + source + " has no \"touch\" object");
        return false;
    }
    LayerMatrix m = None();
    for (const auto& [rowName, list] : doc["touch"].items()) {
        const int row = LayerFromName(rowName);
        if (row < 0) {
            Log::Line("physics layers: " + source + ": unknown layer \"" + rowName + "\"");
            return false;
        }
        if (!list.is_array()) {
            Log::Line("physics layers: " + source + ": \"" + rowName + "\" must list layer names");
            return false;
        }
        for (const auto& entry : list) {
            const int col = entry.is_string() ? LayerFromName(entry.get<std::string>()) : -1;
            if (col < 0) {
                Log::Line("physics layers: " + source + ": \"" + rowName + "\" lists unknown layer " + entry.dump());
                return false;
            }
            m.Set(row, col, true);
        }
    }
    out = m;
    return true;
}

std::string DefaultLayerMatrixPath() {
    return std::string(ARENA_DATA_DIR) + "/physics_layers.json";
}

} // namespace engine
