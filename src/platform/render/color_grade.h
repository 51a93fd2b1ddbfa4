#pragma once

#include "platform/core/math.h"

namespace engine {

/// Saturation and contrast on gamma-space colours. Both are affine, so grading each drawn colour before it is
/// blended gives the same picture as grading the finished frame; the scene shaders apply it as they draw.
struct ColorGrade {
    float saturation = 1.0f; ///< 1: unchanged, 0: grey
    float contrast = 1.0f;   ///< 1: unchanged; scales around mid grey

    bool identity() const { return saturation == 1.0f && contrast == 1.0f; }

    /// The graded colour, unclamped.
    Vec3 Apply(Vec3 c) const {
        const float luma = glm::dot(c, Vec3(0.299f, 0.587f, 0.114f));
        return (glm::mix(Vec3(luma), c, saturation) - 0.5f) * contrast + 0.5f;
    }
};

} // namespace engine
