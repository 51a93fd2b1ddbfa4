/*
 * Holds which pairs of physics layers touch, as one 32-bit row per layer, and fills that table
 * from JSON. LoadFile reads the whole file and hands its text to Parse, which turns names into
 * numbers through a single name table and records each pair with Set. Parse works on a local
 * matrix and copies it out as its last step, so a failure part-way changes nothing for the caller.
 * Failures pass through Refuse, whose result is false, so they can be returned directly.
 */
#include "platform/physics/layer_matrix.h"

#include "platform/core/log.h"
#include "platform/data/data_dir.h"
#include "platform/data/json_file.h"

#include <nlohmann/json.hpp>

#include <array>
#include <fstream>
#include <sstream>
#include <utility>

namespace engine {
namespace {

// A number missing here still works in Set and Touches, but a data file cannot mention it, since
// LayerFromName answers -1 for its name.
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

std::string LayerNames() {
    std::string names;
    for (const auto& [number, name] : kNames) {
        names += (names.empty() ? "" : ", ") + std::string(name);
    }
    return names;
}

// The refusal goes to the caller when it asks for it, else to the log.
bool Refuse(const std::string& what, std::string* error) {
    const std::string line = "physics layers: " + what;
    if (error) {
        *error = line;
    } else {
        Log::Line(line);
    }
    return false;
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

// The range checks must run before the row lookup: LayerMask gives 0 for a bad b, but a bad a
// would index past the array.
bool LayerMatrix::Touches(int a, int b) const {
    return InRange(a) && InRange(b) && (m_rows[size_t(a)] & LayerMask(b)) != 0;
}

void LayerMatrix::Set(int a, int b, bool touch) {
    if (!InRange(a) || !InRange(b)) {
        return;
    }
    // Both rows change together, which is what keeps the matrix symmetric. Set(8, 11, true) puts
    // bit 11 (2048) in row 8 and bit 8 (256) in row 11; with a equal to b both lines write the
    // same bit.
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

bool LayerMatrix::LoadFile(const std::string& path, LayerMatrix& out, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        return Refuse("cannot open " + path, error);
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, out, error);
}

bool LayerMatrix::Parse(const std::string& text, const std::string& source, LayerMatrix& out, std::string* error) {
    const JsonRead read = ParseJson(text, source);
    if (!read.ok()) {
        return Refuse(source + " is not valid JSON: " + read.reason, error);
    }
    const nlohmann::json& doc = read.doc;
    if (!doc.is_object() || !doc.contains("touch") || !doc["touch"].is_object()) {
        return Refuse(source + " has no \"touch\" object", error);
    }
    // Pairs only ever get added to an empty matrix, so naming a pair from one side is enough, and
    // naming it again from the other changes nothing.
    LayerMatrix m = None();
    for (const auto& [rowName, list] : doc["touch"].items()) {
        const int row = LayerFromName(rowName);
        if (row < 0) {
            return Refuse(source + ": unknown layer \"" + rowName + "\" (one of " + LayerNames() + ")", error);
        }
        if (!list.is_array()) {
            return Refuse(source + ": \"" + rowName + "\" must list layer names", error);
        }
        for (const auto& entry : list) {
            // An entry that is not a string, such as 5, becomes -1 and is refused like an unknown
            // name.
            const int col = entry.is_string() ? LayerFromName(entry.get<std::string>()) : -1;
            if (col < 0) {
                // Dumped as JSON because the entry may be of any type, and cut to 40 characters so
                // a large nested value cannot swamp the message.
                const std::string shown = entry.dump();
                return Refuse(source + ": \"" + rowName + "\" lists unknown layer " + shown.substr(0, 40) +
                                  " (one of " + LayerNames() + ")",
                              error);
            }
            m.Set(row, col, true);
        }
    }
    out = m;
    return true;
}

std::string DefaultLayerMatrixPath() {
    return DataPath("physics_layers.json");
}

} // namespace engine
