#pragma once

#include "platform/core/component.h"
#include "platform/graphics/material.h"
#include "platform/graphics/primitive_mesh.h"

#include <memory>
#include <vector>

namespace engine {

/// Draws one primitive shape at its object's transform (the scale sizes it). Drawn while the component is
/// enabled and its object is active in the hierarchy; `SetEnabled(false)` hides it.
class MeshRenderer : public Component {
public:
    PrimitiveKind mesh = PrimitiveKind::Box;
    /// [0] the surface, [1] an optional overlay on top of it (the rage look, a flashing rim): its colour tints
    /// a rim glow with strength colour alpha x (rim, or 1 when rim is 0) and its emission adds to the surface's.
    /// Not owned: named materials from Materials or this renderer's own copies (InstanceMaterial). Empty or
    /// null entries draw as "default".
    std::vector<Material*> materials;
    /// Grid only: its middle rings of cells (kGridRings) are not drawn, for a grid whose middle something
    /// opaque above always hides (the sea under the island): those pixels would be rasterised only to fail
    /// the depth test. The grid still counts as a plane that fills the view, so whatever hides the middle
    /// must fill it from every view: a pixel seen through the hole is not written at all.
    int hiddenRings = 0;

    /// The surface material ("default" when none is set).
    const Material& surface() const;
    /// The overlay material, or nullptr.
    const Material* overlay() const;

    /// Replaces materials[index] (growing the list) with a copy owned by this renderer, so that changing it
    /// changes this object only; later calls return the same copy. Lives as long as the renderer.
    Material& InstanceMaterial(size_t index);

    /// Every renderer of the world that has awoken and not been destroyed, in creation order; live or not.
    /// Do not store.
    static const std::vector<MeshRenderer*>& All(World& world);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<std::unique_ptr<Material>> m_owned;
};

/// A soft dark disc on the ground under its object (fighters), drawn in one batch for the whole scene.
class BlobShadow : public Component {
public:
    float radius = 0.6f;       ///< world units, at ground level
    float opacity = 0.35f;     ///< 0 to 1, darkness at the centre
    float groundHeight = 0.0f; ///< world y of the ground the disc lies on
    /// The disc shrinks and fades as its object rises: gone at this height above the ground, world units.
    float fadeHeight = 4.0f;

    /// Every shadow of the world that has awoken and not been destroyed, as above.
    static const std::vector<BlobShadow*>& All(World& world);

protected:
    void Awake() override;
    void OnDestroy() override;
};

/// Soft darkening of the ground round the foot of a box standing on it (walls, cover), where light from
/// the sky is cut off. The box is the object's own transform: unit box scaled, its foot at the bottom face.
/// Drawn with the blob shadows, in the same batch.
class ContactShadow : public Component {
public:
    float spread = 0.55f; ///< how far from the box's foot the darkening reaches, world units
    float opacity = 0.5f; ///< darkness against the foot, 0 to 1

    /// Every contact shadow of the world that has awoken and not been destroyed, as above.
    static const std::vector<ContactShadow*>& All(World& world);

protected:
    void Awake() override;
    void OnDestroy() override;
};

} // namespace engine
