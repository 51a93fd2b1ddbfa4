#include "platform/core/math.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

// Agents turn by YawAngle every frame; a last-bit difference from EulerAngles would change every match.
TEST(MathTest, YawAngleIsEulerAnglesYToTheBit) {
    for (float x = -90.0f; x <= 90.0f; x += 7.5f) {
        for (float y = -360.0f; y <= 360.0f; y += 11.25f) {
            for (float z : {0.0f, 13.0f, -170.0f}) {
                for (const Quat q : {Euler(x, y, z), glm::normalize(Euler(x, y, z) * Quat(0.9f, 0.1f, -0.2f, 0.3f))}) {
                    ASSERT_EQ(YawAngle(q), EulerAngles(q).y) << x << " " << y << " " << z;
                }
            }
        }
    }
}

} // namespace
} // namespace engine::test
