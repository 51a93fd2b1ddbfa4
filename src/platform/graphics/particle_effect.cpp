/*
 * Turns a JSON description into a checked ParticleEffect, keeps effects by name for the whole
 * process, and samples their curves over a particle's life. Loading reads and parses the file,
 * then ParseParticleEffect fills a local effect through Read. The first bad key throws BadKey,
 * which is caught there and becomes the error text, so the caller's effect is written only on
 * success. Loading does not register anything: the caller passes the result to Register, and Find
 * then hands out its address.
 */
#include "platform/graphics/particle_effect.h"

#include "platform/data/json_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

using nlohmann::json;

// Thrown only inside ParseParticleEffect and caught there; carries the key and what is wrong with it.
struct BadKey {
    std::string message;
};

// Does not return, so the code after a failed check can take the value as valid.
[[noreturn]] void Fail(const std::string& key, const std::string& what) {
    throw BadKey{"key '" + key + "' " + what};
}

// Stream formatting drops trailing zeros: 0.5 prints as "0.5", where std::to_string would give
// "0.500000".
std::string Short(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Cut to 40 bytes so that a large array in the wrong place does not swamp the error message.
std::string Shown(const json& value) {
    std::string text = value.dump();
    return text.size() > 40 ? text.substr(0, 40) + "..." : text;
}

struct Range {
    double lo;
    double hi;
    bool above = false;
    // `above` opens the lower end only: kLifetime refuses 0 but accepts 30.
    bool Holds(double v) const { return (above ? v > lo : v >= lo) && v <= hi; }
    std::string Text() const {
        return (above ? "above " + Short(lo) + " up to " : "from " + Short(lo) + " to ") + Short(hi);
    }
};

// The bounds keep one effect cheap: a burst or a second of emission never asks for more than the pool holds.
constexpr Range kCount{0, 1000};
constexpr Range kRate{0, 10000};
constexpr Range kDuration{0, 60};
// Zero is shut out because BuildSprites divides a particle's age by its life.
constexpr Range kLifetime{0, 30, true};
constexpr Range kSpeed{0, 100};
constexpr Range kUnit{-1, 1};
constexpr Range kSpread{0, 180};
constexpr Range kRadius{0, 10};
constexpr Range kOffset{-10, 10};
constexpr Range kGravity{-50, 50};
constexpr Range kDrag{0, 20};
constexpr Range kMaxParticles{1, 1024};
constexpr Range kFraction{0, 1};
constexpr Range kSize{0, 20};

const char* const kKeys[] = {"blend", "burst",        "rate",   "duration", "loop",   "lifetime",
                             "speed", "direction",    "spread", "radius",   "offset", "gravity",
                             "drag",  "maxParticles", "color",  "size",     "sound"};

float Number(const json& value, const std::string& key, Range range) {
    if (!value.is_number()) {
        Fail(key, "must be a number " + range.Text() + ", got " + Shown(value));
    }
    // The range is checked as a double before narrowing, so a huge value such as 1e300 is refused
    // and never converted to float.
    const double v = value.get<double>();
    if (!range.Holds(v)) {
        Fail(key, "must be a number " + range.Text() + ", got " + Short(v));
    }
    return float(v);
}

// Number checks the range first, which keeps the cast to int in bounds; whole numbers up to the
// limits used here are exact in a float. The integer test looks at the JSON type, so 5.0 is
// refused although its value is whole.
int Whole(const json& value, const std::string& key, Range range) {
    const float v = Number(value, key, range);
    if (!value.is_number_integer()) {
        Fail(key, "must be a whole number " + range.Text() + ", got " + Shown(value));
    }
    return int(v);
}

template <int N> glm::vec<N, float> Vector(const json& value, const std::string& key, Range range) {
    if (!value.is_array() || value.size() != N) {
        Fail(key, "must be an array of " + std::to_string(N) + " numbers, got " + Shown(value));
    }
    glm::vec<N, float> out{};
    for (int i = 0; i < N; ++i) {
        // The element's index goes into the key, so an error names the exact entry, such as
        // "offset[1]".
        out[i] = Number(value[size_t(i)], key + "[" + std::to_string(i) + "]", range);
    }
    return out;
}

// A [lowest, highest] pair; a single number stands for both.
void Span(const json& value, const std::string& key, Range range, float& lo, float& hi) {
    if (value.is_number()) {
        lo = hi = Number(value, key, range);
        return;
    }
    const Vec2 v = Vector<2>(value, key, range);
    // Equal ends are allowed and mean a fixed value, the same as giving a single number.
    if (v.x > v.y) {
        Fail(key, "must be [lowest, highest], got " + Shown(value));
    }
    lo = v.x;
    hi = v.y;
}

// Keys over life: an array of objects {"t": 0..1, "<field>": ...}, t rising.
template <class Key, class Read>
std::vector<Key> Curve(const json& value, const std::string& key, const char* field, Read read) {
    if (!value.is_array() || value.empty() || value.size() > 16) {
        Fail(key, "must be an array of 1 to 16 keys, got " + Shown(value));
    }
    std::vector<Key> keys;
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string at = key + "[" + std::to_string(i) + "]";
        const json& item = value[i];
        // A size of exactly 2 with both names present leaves no room for an extra or misspelt
        // field.
        if (!item.is_object() || !item.contains("t") || !item.contains(field) || item.size() != 2) {
            Fail(at, std::string("must be an object with \"t\" and \"") + field + "\", got " + Shown(item));
        }
        Key k;
        k.t = Number(item["t"], at + ".t", kFraction);
        // Equal times pass, which lets a curve jump: with two keys at 0.5, Sample gives the first
        // one's value at 0.5 and moves on from the second just after it. The first key need not be
        // at 0, since Sample holds its value for earlier times.
        if (!keys.empty() && k.t < keys.back().t) {
            Fail(at + ".t", "must not be below the key before it, got " + Short(k.t));
        }
        read(item[field], at + "." + field, k);
        keys.push_back(k);
    }
    return keys;
}

void Read(const json& doc, ParticleEffect& e) {
    if (!doc.is_object()) {
        Fail("<root>", "must be an object");
    }
    // Runs before the check for missing keys, so a misspelt "lifetime" is reported as unknown,
    // with the list of valid names, and not as missing.
    for (const auto& [key, value] : doc.items()) {
        if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
            std::string known;
            for (const char* k : kKeys) {
                known += (known.empty() ? "" : ", ") + std::string(k);
            }
            Fail(key, "is not an effect key (known: " + known + ")");
        }
    }
    // These three are read with doc[...] further down, and on a const json that operator requires
    // the key to exist.
    for (const char* required : {"lifetime", "color", "size"}) {
        if (!doc.contains(required)) {
            Fail(required, "is missing");
        }
    }
    if (auto it = doc.find("blend"); it != doc.end()) {
        if (*it == "additive") {
            e.blend = ParticleBlend::Additive;
        } else if (*it == "alpha") {
            e.blend = ParticleBlend::Alpha;
        } else {
            Fail("blend", "must be \"additive\" or \"alpha\", got " + Shown(*it));
        }
    }
    // An absent key leaves `out` alone, so the default set in ParticleEffect stands.
    const auto number = [&doc](const char* key, Range range, float& out) {
        if (auto it = doc.find(key); it != doc.end()) {
            out = Number(*it, key, range);
        }
    };
    if (auto it = doc.find("burst"); it != doc.end()) {
        e.burst = Whole(*it, "burst", kCount);
    }
    number("rate", kRate, e.rate);
    number("duration", kDuration, e.duration);
    if (auto it = doc.find("loop"); it != doc.end()) {
        if (!it->is_boolean()) {
            Fail("loop", "must be true or false, got " + Shown(*it));
        }
        e.loop = it->get<bool>();
    }
    // Must come after both burst and rate have been read; a key left out counts as its default of
    // 0.
    if (e.burst == 0 && e.rate == 0.0f) {
        Fail("burst", "must be above 0 when there is no rate: the effect would show nothing");
    }
    Span(doc["lifetime"], "lifetime", kLifetime, e.lifetimeMin, e.lifetimeMax);
    if (auto it = doc.find("speed"); it != doc.end()) {
        Span(*it, "speed", kSpeed, e.speedMin, e.speedMax);
    }
    if (auto it = doc.find("direction"); it != doc.end()) {
        const Vec3 d = Vector<3>(*it, "direction", kUnit);
        // A length under 0.001 counts as zero, because normalizing it would divide by almost
        // nothing. Other lengths are fine: [0, 0.5, 0] becomes [0, 1, 0], the unit vector Emit
        // needs to build its cone.
        if (glm::dot(d, d) < 1e-6f) {
            Fail("direction", "must not be the zero vector");
        }
        e.direction = glm::normalize(d);
    }
    number("spread", kSpread, e.spread);
    number("radius", kRadius, e.radius);
    if (auto it = doc.find("offset"); it != doc.end()) {
        e.offset = Vector<3>(*it, "offset", kOffset);
    }
    number("gravity", kGravity, e.gravity);
    number("drag", kDrag, e.drag);
    if (auto it = doc.find("maxParticles"); it != doc.end()) {
        e.maxParticles = Whole(*it, "maxParticles", kMaxParticles);
    }
    // Curve handles the list and its times; the lambda reads only the value field, under the key
    // path it is given for errors.
    e.color = Curve<ParticleColorKey>(
        doc["color"], "color", "color",
        [](const json& v, const std::string& key, ParticleColorKey& k) { k.color = Vector<4>(v, key, kFraction); });
    e.size = Curve<ParticleSizeKey>(
        doc["size"], "size", "size",
        [](const json& v, const std::string& key, ParticleSizeKey& k) { k.size = Number(v, key, kSize); });
    if (auto it = doc.find("sound"); it != doc.end()) {
        if (!it->is_object() || !it->contains("clip") || !it->contains("volume") || it->size() != 2) {
            Fail("sound", "must be an object with \"clip\" and \"volume\", got " + Shown(*it));
        }
        const json& clip = (*it)["clip"];
        if (!clip.is_string() || clip.get<std::string>().empty()) {
            Fail("sound.clip", "must be a clip's name, got " + Shown(clip));
        }
        e.sound = clip.get<std::string>();
        e.soundVolume = Number((*it)["volume"], "sound.volume", kFraction);
    }
}

// Linear between neighbouring keys and held flat outside them; no keys gives a zero value. With
// sizes 0.1 at t 0 and 0.5 at t 1, t 0.25 gives 0.1 + 0.4 * 0.25 = 0.2. The keys must be in rising
// order, since the first one at or past t ends the search.
template <class Key, class Value, class Get> Value Sample(const std::vector<Key>& keys, float t, Get get) {
    if (keys.empty()) {
        return Value{};
    }
    if (t <= keys.front().t) {
        return get(keys.front());
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].t) {
            const float span = keys[i].t - keys[i - 1].t;
            const float f = span > 0.0f ? (t - keys[i - 1].t) / span : 1.0f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
        }
    }
    return get(keys.back());
}

// Effects never move once registered: a deque keeps the addresses emitters hold.
std::deque<ParticleEffect>& Registry() {
    static std::deque<ParticleEffect> effects;
    return effects;
}

} // namespace

Vec4 ParticleEffect::ColorAt(float t) const {
    return Sample<ParticleColorKey, Vec4>(color, t, [](const ParticleColorKey& k) { return k.color; });
}

float ParticleEffect::SizeAt(float t) const {
    return Sample<ParticleSizeKey, float>(size, t, [](const ParticleSizeKey& k) { return k.size; });
}

bool ParseParticleEffect(const json& doc, const std::string& file, std::string_view name, ParticleEffect& out,
                         std::string& error) {
    // Starts from the defaults and not from `out`, so keys left out of the file never inherit
    // values from an earlier effect.
    ParticleEffect effect;
    effect.name = std::string(name);
    try {
        Read(doc, effect);
    } catch (const BadKey& bad) {
        error = file + ": " + bad.message;
        return false;
    }
    out = std::move(effect);
    return true;
}

bool LoadParticleEffectFile(const std::string& path, ParticleEffect& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // Inserting an empty buffer sets the stream's fail bit, so an empty file also ends here and
    // does not reach the parser.
    if (!in || !(text << in.rdbuf())) {
        error = path + ": cannot be read";
        return false;
    }
    const JsonRead read = ParseJson(text.str(), path);
    if (!read.ok()) {
        error = read.error;
        return false;
    }
    // Only the stem counts: "a/hit.json" and "b/hit.json" are both named "hit", and registering
    // the second replaces the first.
    return ParseParticleEffect(read.doc, path, std::filesystem::path(path).stem().string(), out, error);
}

void ParticleEffects::Register(ParticleEffect effect) {
    for (ParticleEffect& existing : Registry()) {
        if (existing.name == effect.name) {
            // Assigned in place so the address stays the same; emitters and particles already
            // using the effect carry on with the new values.
            existing = std::move(effect);
            return;
        }
    }
    Registry().push_back(std::move(effect));
}

// Compares names one by one, so callers that play an effect often do better to keep the pointer,
// which stays valid.
const ParticleEffect* ParticleEffects::Find(std::string_view name) {
    for (const ParticleEffect& effect : Registry()) {
        if (effect.name == name) {
            return &effect;
        }
    }
    return nullptr;
}

} // namespace engine
