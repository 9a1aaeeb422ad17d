// Vector helpers: the fall-backs that keep NaN out, and the turning directions the kit relies on.
#include "engine/core/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace {
using namespace Engine::VectorMath;

// NaN compares false with everything, so a guard written as "length below the limit" lets it
// through. The cases that use this value check that the helpers catch it all the same.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A NaN in the result fails here as well, since its difference from the expected value is within
// no tolerance. The label tells which row of a table went wrong.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, const char* label) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << label;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << label;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << label;
}

// The cut-off for "too short" lies between the tiny case, about 1.4e-7 long, and 2e-5, which must
// still come out at full length 1. Infinity needs its own case, because dividing it by its own
// length would give NaN.
TEST(VectorMathTest, NormalizingGivesAUnitVectorOrZero) {
    struct Case {
        const char* label;
        glm::vec3 in;
        glm::vec3 out;
    } cases[] = {
        {"ordinary", {3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},
        {"zero", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"tiny", {1e-7f, 0.0f, -1e-7f}, {0.0f, 0.0f, 0.0f}},
        {"just long enough", {2e-5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {"not a number", {kNaN, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"infinite", {kInf, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        ExpectNear(Normalized(c.in), c.out, c.label);
    }
    // The two-component overload must give exactly zero, so there is no tolerance here.
    EXPECT_EQ(Normalized(glm::vec2(1e-8f, 0.0f)), glm::vec2(0.0f));
}

TEST(VectorMathTest, TheSignedAngleIsPositiveCounterClockwise) {
    // The angle runs from the first vector to the second and takes the shorter way round.
    // Down-left points at -135 degrees and up at 90; the difference of 225 wraps to -135. Lengths
    // play no part, and a vector with no usable direction gives 0.
    struct Case {
        const char* label;
        glm::vec2 from;
        glm::vec2 to;
        float degrees;
    } cases[] = {
        {"right to up", {1, 0}, {0, 1}, 90.0f},  {"up to right", {0, 1}, {1, 0}, -90.0f},
        {"up to up", {0, 1}, {0, 2}, 0.0f},      {"down-left to up", {-1, -1}, {0, 1}, -135.0f},
        {"left to up", {-1, 0}, {0, 1}, -90.0f}, {"zero from", {0, 0}, {0, 1}, 0.0f},
        {"tiny to", {1, 0}, {1e-9f, 0}, 0.0f},   {"not a number", {kNaN, 0}, {0, 1}, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(SignedAngle(c.from, c.to), c.degrees, 1e-3f) << c.label;
    }
    // Half a turn is equally far either way, so only the size is checked and the sign is left
    // open.
    EXPECT_NEAR(std::abs(SignedAngle({1, 0}, {-1, 0})), 180.0f, 1e-3f);
}

// Forward is +z, right is +x and y is up. Ninety degrees takes z to x and x to -z, while the
// height of 2 in the second call passes through untouched.
TEST(VectorMathTest, APositiveTurnAboutTheVerticalTakesForwardToTheRight) {
    ExpectNear(RotateAboutY({0, 0, 1}, 90.0f), {1, 0, 0}, "forward to right");
    ExpectNear(RotateAboutY({1, 2, 0}, 90.0f), {0, 2, -1}, "right to back, height kept");
    ExpectNear(RotateAboutY({0, 0, 1}, -10.0f),
               {-std::sin(glm::radians(10.0f)), 0, std::cos(glm::radians(10.0f))}, "-10 degrees");
}

TEST(VectorMathTest, RotateTowardsLimitsTheAngleAndTheLengthChange) {
    // Turn and length are limited separately. In "both limited" the target is 90 degrees away and
    // 3 longer, so the result turns 45 degrees and grows from 2 to 3, about (2.12, 0, 2.12). A
    // zero vector has no direction to turn, so from or to zero only the length limit counts. A
    // target that is not a number leaves the current vector as it is.
    struct Case {
        const char* label;
        glm::vec3 current;
        glm::vec3 target;
        // In radians, unlike the degrees taken by RotateAboutY: 2.0 in the first case is more than
        // the 1.57 needed, so the target is reached.
        float maxRadians;
        float maxLength;
        glm::vec3 expected;
    } cases[] = {
        {"within reach", {1, 0, 0}, {0, 0, 1}, 2.0f, 1.0f, {0, 0, 1}},
        {"angle limited",
         {1, 0, 0},
         {0, 0, 1},
         glm::radians(30.0f),
         1.0f,
         {std::cos(glm::radians(30.0f)), 0, std::sin(glm::radians(30.0f))}},
        {"length limited", {1, 0, 0}, {3, 0, 0}, 1.0f, 0.5f, {1.5f, 0, 0}},
        {"both limited",
         {2, 0, 0},
         {0, 0, 5},
         glm::radians(45.0f),
         1.0f,
         {3.0f * std::cos(glm::radians(45.0f)), 0, 3.0f * std::sin(glm::radians(45.0f))}},
        {"from zero, straight", {0, 0, 0}, {0, 0, 4}, 0.1f, 1.0f, {0, 0, 1}},
        {"to zero, straight", {0, 0, 4}, {0, 0, 0}, 0.1f, 1.0f, {0, 0, 3}},
        {"no turn allowed", {1, 0, 0}, {0, 0, 1}, 0.0f, 0.0f, {1, 0, 0}},
        {"not a number target", {1, 0, 0}, {kNaN, 0, 0}, 1.0f, 1.0f, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        ExpectNear(RotateTowards(c.current, c.target, c.maxRadians, c.maxLength), c.expected,
                   c.label);
    }
}

// Opposite vectors have a zero cross product and so give no axis to turn about. The vertical is
// used instead, which keeps a level vector level; which side it passes is left open, hence the
// abs.
TEST(VectorMathTest, OppositeDirectionsTurnAboutTheVertical) {
    const glm::vec3 turned = RotateTowards({0, 0, 1}, {0, 0, -1}, glm::radians(90.0f), 1.0f);
    EXPECT_NEAR(turned.y, 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(turned.x), 1.0f, 1e-4f);
    // Here the vertical lies along the vector itself and turning about it would move nothing, so
    // another axis is needed. Any level one will do: after 90 degrees the height is 0 and the
    // length still 1.
    const glm::vec3 up = RotateTowards({0, 1, 0}, {0, -1, 0}, glm::radians(90.0f), 1.0f);
    EXPECT_TRUE(IsFinite(up));
    EXPECT_NEAR(glm::length(up), 1.0f, 1e-4f);
    EXPECT_NEAR(up.y, 0.0f, 1e-4f);
}

TEST(VectorMathTest, ALookRotationAlongNothingKeepsTheOldRotation) {
    const glm::quat old = glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0));
    // No direction, one too short to trust, and one with a NaN beside a good component. All three
    // must take the fall-back, which is returned exactly and not rebuilt.
    for (glm::vec3 nothing : {glm::vec3(0.0f), glm::vec3(1e-8f, 0, 0), glm::vec3(kNaN, 0, 1)}) {
        EXPECT_FALSE(LookRotation(nothing).has_value());
        EXPECT_EQ(LookRotationOr(nothing, old), old);
        EXPECT_EQ(YawDegreesOf(nothing, 12.0f), 12.0f);
    }
    // This vector is long enough, but nothing is left of it once the height is dropped. A look
    // rotation along straight up does exist, as the next test shows; a yaw does not.
    EXPECT_EQ(YawDegreesOf({0, 5, 0}, 12.0f), 12.0f) << "straight up has no yaw";
}

TEST(VectorMathTest, ALookRotationTurnsForwardOntoTheDirection) {
    // The last two lie along the vertical, where the usual up vector gives no sideways axis. The
    // lengths differ from 1 in places, as only the direction should count.
    for (glm::vec3 dir : {glm::vec3(1, 0, 0), glm::vec3(0, 0, -1), glm::vec3(1, 1, 1),
                          glm::vec3(0, 1, 0), glm::vec3(0, -3, 0)}) {
        const auto q = LookRotation(dir);
        // Asserted and not just expected, since the value is read through the optional right
        // below.
        ASSERT_TRUE(q.has_value());
        ASSERT_TRUE(IsFinite(*q));
        ExpectNear(*q * glm::vec3(0, 0, 1), glm::normalize(dir), "forward");
    }
    // Turning forward onto a direction leaves the roll about it free, so this check pins it down.
    const glm::quat right = *LookRotation({1, 0, 0});
    ExpectNear(right * glm::vec3(0, 1, 0), {0, 1, 0}, "up stays up");
    // Yaw is measured from +z towards +x, the same way round as RotateAboutY. Straight back is
    // expected as 180 and not -180.
    EXPECT_NEAR(YawDegreesOf({1, 0, 0}, 0.0f), 90.0f, 1e-4f);
    EXPECT_NEAR(YawDegreesOf({0, 0, -1}, 0.0f), 180.0f, 1e-4f);
}

// Swapping the two directions cannot change the sign, so the range is 0 to 180. A zero direction
// gives 0 and not NaN.
TEST(VectorMathTest, TheAngleBetweenDirectionsIsUnsigned) {
    EXPECT_NEAR(Angle({1, 0, 0}, {0, 0, 1}), 90.0f, 1e-4f);
    EXPECT_NEAR(Angle({1, 0, 0}, {-1, 0, 0}), 180.0f, 1e-4f);
    EXPECT_NEAR(Angle({1, 0, 0}, {0, 0, 0}), 0.0f, 1e-4f);
}

}  // namespace
