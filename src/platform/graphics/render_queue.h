#pragma once

#include "platform/core/math.h"
#include "platform/graphics/material.h"
#include "platform/graphics/primitive_mesh.h"
#include "platform/graphics/view_cover.h"

#include <cstdint>
#include <vector>

namespace engine {

class World;

/// One shape as the GPU gets it: 128 bytes, uploaded as per-instance vertex attributes.
struct DrawInstance {
    Mat4 model;
    Vec4 color;    ///< surface colour, alpha used by transparent batches
    Vec4 emission; ///< rgb: light added regardless of lighting (pulse applied); a: unused
    Vec4 rim;      ///< rgb: rim light colour times its strength; a: unused
    Vec4 params;   ///< x: 1 to draw in greys; y: unused; z: the SurfacePattern; w: its world size
};

/// A run of instances of one shape drawn with one call.
struct DrawBatch {
    PrimitiveKind mesh = PrimitiveKind::Box;
    MeshDetail detail = MeshDetail::Full;
    bool transparent = false;
    /// Its instances have a rim light, which changes with the view direction across a face.
    bool rim = false;
    /// The pattern its instances draw per pixel (tiles or bricks), else None; the sea's waves are lit per
    /// vertex and count as None here.
    SurfacePattern pattern = SurfacePattern::None;
    /// Grids: the middle rings left out (MeshRenderer::hiddenRings), so the draw starts at
    /// GridMiddleIndices(hiddenRings).
    int hiddenRings = 0;
    uint32_t first = 0; ///< index into RenderQueue::instances()
    uint32_t count = 0;
};

/// A soft round sprite as the GPU gets it: a blob shadow lying on the ground or a glow facing the camera.
struct SpriteInstance {
    Vec4 centerRadius; ///< xyz: world centre, w: radius in world units
    Vec4 color;        ///< shadows: black with the opacity as alpha; glows: additive rgb, alpha unused
};

/// The darkening round a box's foot as the GPU gets it: the box's footprint on the ground.
struct ContactInstance {
    Vec4 centerYaw;      ///< xyz: centre of the box's foot, w: its yaw in radians
    Vec4 halfSpreadDark; ///< x, y: half the footprint along the box's x and z; z: spread; w: opacity
};
static_assert(sizeof(ContactInstance) == sizeof(SpriteInstance), "drawn from the sprite buffer");

/// What one frame draws, in order: every live MeshRenderer as instances grouped into batches (opaque ones
/// grouped by shape and by whether they have a rim light, then transparent ones far to near), every live
/// BlobShadow and ContactShadow and a glow for every live renderer whose surface glows. Headless: no GL here.
class RenderQueue {
public:
    /// Rebuilds the lists from the world's scene. `time` (seconds) drives pulsing materials.
    void Build(World& world, Vec3 cameraPosition, float time);
    /// The same for a camera seeing through `viewProj`: when an opaque plane fills the whole view (see
    /// ViewCover), the shapes wholly behind it are left out and backgroundHidden() is true; round shapes
    /// whose radius on screen is below coarseRadius take their coarse mesh.
    void Build(World& world, const Mat4& viewProj, Vec3 cameraPosition, float time);

    const std::vector<DrawInstance>& instances() const { return m_instances; }
    const std::vector<DrawBatch>& batches() const { return m_batches; }
    const std::vector<SpriteInstance>& shadows() const { return m_shadows; }
    const std::vector<SpriteInstance>& glows() const { return m_glows; }
    const std::vector<ContactInstance>& contacts() const { return m_contacts; }
    /// An opaque plane fills the whole view, so the background cannot show anywhere.
    bool backgroundHidden() const { return m_cover.covered(); }
    /// Shapes left out because they lie behind such a plane.
    size_t hiddenCount() const { return m_hidden; }

    /// Radius on screen, as a fraction of half the view's height, below which a round shape is drawn with its
    /// coarse mesh: about 20 pixels at 1080 lines, where the coarse silhouette cannot be told from the full one.
    static constexpr float kCoarseRadius = 0.04f;
    /// The radius in force; 0 keeps every shape at full detail.
    float coarseRadius = kCoarseRadius;

    /// Brightness factor of a pulsing material at `time`, 0.35 to 1, 1.4 pulses a second.
    static float Pulse(float time);

private:
    void Gather(World& world, const Mat4* viewProj, Vec3 cameraPosition, float time);

    struct Keyed {
        DrawInstance instance;
        PrimitiveKind mesh;
        MeshDetail detail;
        bool transparent;
        bool rim;
        SurfacePattern pattern;
        int hiddenRings;
        float distance;
    };
    std::vector<Keyed> m_scratch;
    std::vector<DrawInstance> m_instances;
    std::vector<DrawBatch> m_batches;
    std::vector<SpriteInstance> m_shadows;
    std::vector<SpriteInstance> m_glows;
    std::vector<ContactInstance> m_contacts;
    ViewCover m_cover;
    size_t m_hidden = 0;
};

} // namespace engine
