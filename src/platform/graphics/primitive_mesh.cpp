#include "platform/graphics/primitive_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Segments round and rings from pole to pole of the round shapes: the full mesh keeps a smooth silhouette
// close up (the menu's stage); the coarse one has a quarter of the triangles and looks the same a few dozen
// pixels across (a match seen from above).
struct Detail {
    int segments;
    int rings;
};
constexpr Detail kFull{20, 12};
constexpr Detail kCoarse{10, 6};
constexpr int kSegments = kFull.segments; // flat rings keep one mesh

class Builder {
public:
    explicit Builder(int segments = kSegments) : m_segments(segments) {}
    uint32_t Vertex(Vec3 p, Vec3 n) {
        m_mesh.vertices.push_back({p, glm::normalize(n)});
        return uint32_t(m_mesh.vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) { m_mesh.indices.insert(m_mesh.indices.end(), {a, b, c}); }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    void FlatQuad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 n) {
        Quad(Vertex(p0, n), Vertex(p1, n), Vertex(p2, n), Vertex(p3, n));
    }

    /// A flat disc or band at height y facing `up` (+1 or -1), between two radii.
    void Annulus(float y, float inner, float outer, float up) {
        const Vec3 n{0.0f, up, 0.0f};
        const uint32_t first = uint32_t(m_mesh.vertices.size());
        for (int i = 0; i <= m_segments; ++i) {
            const float a = 2.0f * kPi * float(i) / m_segments;
            const Vec3 dir{std::sin(a), 0.0f, std::cos(a)};
            Vertex(dir * outer + Vec3(0, y, 0), n);
            Vertex(dir * inner + Vec3(0, y, 0), n);
        }
        for (int i = 0; i < m_segments; ++i) {
            const uint32_t o0 = first + uint32_t(2 * i);
            Quad(o0, o0 + 2, o0 + 3, o0 + 1);
        }
    }

    /// A surface of revolution around y from a profile of (radius, height, normal radius, normal height).
    void Lathe(const std::vector<std::array<float, 4>>& profile) {
        const uint32_t first = uint32_t(m_mesh.vertices.size());
        for (const auto& p : profile) {
            for (int i = 0; i <= m_segments; ++i) {
                const float a = 2.0f * kPi * float(i) / m_segments;
                const Vec3 dir{std::sin(a), 0.0f, std::cos(a)};
                Vertex(dir * p[0] + Vec3(0, p[1], 0), dir * p[2] + Vec3(0, p[3], 0));
            }
        }
        const uint32_t stride = m_segments + 1;
        for (uint32_t r = 0; r + 1 < profile.size(); ++r) {
            for (uint32_t i = 0; i < uint32_t(m_segments); ++i) {
                const uint32_t a = first + r * stride + i;
                Quad(a, a + 1, a + 1 + stride, a + stride);
            }
        }
    }

    /// Winds every triangle to the convention of MeshData whatever order it was emitted in, and drops
    /// triangles that collapsed to a point at the poles.
    MeshData Finish() {
        std::vector<uint32_t> kept;
        const auto& v = m_mesh.vertices;
        for (size_t t = 0; t + 2 < m_mesh.indices.size(); t += 3) {
            uint32_t a = m_mesh.indices[t], b = m_mesh.indices[t + 1], c = m_mesh.indices[t + 2];
            const Vec3 cross = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
            if (glm::dot(cross, cross) < 1e-12f) {
                continue;
            }
            const Vec3 n = v[a].normal + v[b].normal + v[c].normal;
            if (glm::dot(cross, n) > 0.0f) {
                std::swap(b, c);
            }
            kept.insert(kept.end(), {a, b, c});
        }
        m_mesh.indices = std::move(kept);
        return std::move(m_mesh);
    }

private:
    int m_segments;
    MeshData m_mesh;
};

MeshData MakeBox() {
    Builder b;
    const std::array<Vec3, 6> normals{Vec3(1, 0, 0),  Vec3(-1, 0, 0), Vec3(0, 1, 0),
                                      Vec3(0, -1, 0), Vec3(0, 0, 1),  Vec3(0, 0, -1)};
    for (const Vec3& n : normals) {
        // Two axes spanning the face.
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        const Vec3 w = glm::cross(n, u);
        const Vec3 c = n * 0.5f;
        b.FlatQuad(c - u * 0.5f - w * 0.5f, c + u * 0.5f - w * 0.5f, c + u * 0.5f + w * 0.5f, c - u * 0.5f + w * 0.5f,
                   n);
    }
    return b.Finish();
}

MeshData MakeSphereLike(float halfStraight, Detail d) {
    // Two hemispheres of radius 0.5 pushed apart by halfStraight (0: a sphere, 0.5: the capsule).
    std::vector<std::array<float, 4>> profile;
    for (int r = 0; r <= d.rings; ++r) {
        const float phi = kPi * float(r) / float(d.rings); // 0 at the top
        const float ny = std::cos(phi), nr = std::sin(phi);
        const float y = 0.5f * ny + (r <= d.rings / 2 ? halfStraight : -halfStraight);
        profile.push_back({0.5f * nr, y, nr, ny});
        if (halfStraight > 0.0f && r == d.rings / 2) {
            profile.push_back({0.5f, -halfStraight, 1.0f, 0.0f});
        }
    }
    Builder b(d.segments);
    b.Lathe(profile);
    return b.Finish();
}

MeshData MakeCylinder(Detail d) {
    Builder b(d.segments);
    b.Lathe({{0.5f, 1.0f, 1.0f, 0.0f}, {0.5f, -1.0f, 1.0f, 0.0f}});
    b.Annulus(1.0f, 0.0f, 0.5f, 1.0f);
    b.Annulus(-1.0f, 0.0f, 0.5f, -1.0f);
    return b.Finish();
}

MeshData MakeCone(Detail d) {
    // Side normals lean up by the slope of a cone of radius 0.5 and height 1.
    const Vec2 n = glm::normalize(Vec2(1.0f, 0.5f));
    Builder b(d.segments);
    b.Lathe({{0.5f, 0.0f, n.x, n.y}, {0.0f, 1.0f, n.x, n.y}});
    b.Annulus(0.0f, 0.0f, 0.5f, -1.0f);
    return b.Finish();
}

MeshData MakePlane() {
    Builder b;
    b.FlatQuad({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
    return b.Finish();
}

// The ring (see kGridRings) of the grid's cell in column x and row z.
int GridRing(int x, int z) {
    const int half = kGridCells / 2;
    const auto ring = [half](int i) { return i < half ? half - 1 - i : i - half; };
    return std::max(ring(x), ring(z));
}

MeshData MakeGrid() {
    Builder b;
    const Vec3 up{0.0f, 1.0f, 0.0f};
    const float step = 1.0f / float(kGridCells);
    for (int z = 0; z <= kGridCells; ++z) {
        for (int x = 0; x <= kGridCells; ++x) {
            b.Vertex({-0.5f + step * float(x), 0.0f, -0.5f + step * float(z)}, up);
        }
    }
    // Cells ring by ring from the middle out, so that leaving out the middle rings is drawing from an offset.
    const uint32_t row = kGridCells + 1;
    for (int ring = 0; ring < kGridRings; ++ring) {
        for (int z = 0; z < kGridCells; ++z) {
            for (int x = 0; x < kGridCells; ++x) {
                if (GridRing(x, z) == ring) {
                    const uint32_t a = uint32_t(z) * row + uint32_t(x);
                    b.Quad(a, a + 1, a + 1 + row, a + row);
                }
            }
        }
    }
    return b.Finish();
}

MeshData MakeRing() {
    Builder b;
    b.Annulus(0.0f, 0.4f, 0.5f, 1.0f);
    return b.Finish();
}

} // namespace

const MeshData& PrimitiveMesh(PrimitiveKind kind, MeshDetail detail) {
    static const std::array<MeshData, kPrimitiveKindCount> full{
        MakeBox(),
        MakeSphereLike(0.0f, kFull),
        MakeSphereLike(0.5f, kFull),
        MakeCylinder(kFull),
        MakeCone(kFull),
        MakePlane(),
        MakeRing(),
        MakeGrid(),
    };
    static const std::array<MeshData, 4> coarse{
        MakeSphereLike(0.0f, kCoarse),
        MakeSphereLike(0.5f, kCoarse),
        MakeCylinder(kCoarse),
        MakeCone(kCoarse),
    };
    if (detail == MeshDetail::Coarse && HasCoarseMesh(kind)) {
        return coarse[size_t(kind) - size_t(PrimitiveKind::Sphere)];
    }
    return full[size_t(kind)];
}

const MeshBounds& PrimitiveBounds(PrimitiveKind kind) {
    static const std::array<MeshBounds, kPrimitiveKindCount> bounds = [] {
        std::array<MeshBounds, kPrimitiveKindCount> all{};
        for (int k = 0; k < kPrimitiveKindCount; ++k) {
            MeshBounds b{Vec3(1e30f), Vec3(-1e30f)};
            for (const MeshVertex& v : PrimitiveMesh(PrimitiveKind(k)).vertices) {
                b.min = glm::min(b.min, v.position);
                b.max = glm::max(b.max, v.position);
            }
            all[size_t(k)] = b;
        }
        return all;
    }();
    return bounds[size_t(kind)];
}

} // namespace engine
