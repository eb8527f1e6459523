#pragma once

#include "graphics/animation/AKCore.h"
#include "graphics/animation/AKCoreTesting.h"

#include <gtest/gtest.h>

// Tests that step the kit by hand: a clock that moves only when the test says
// so, and the kit idle again after each test, so that no timer of one test
// fires in another.
class AnimationClockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        krax::graphics::AKCore::testing::reset();
        krax::graphics::AKCore::testing::setMicrosecondClock([this] { return m_now; });
    }
    void TearDown() override { krax::graphics::AKCore::testing::reset(); }

    // Any origin will do; this one is far from zero, as a real clock is.
    static constexpr double kOrigin = 7'000'000.0;

    void setElapsed(double microseconds) { m_now = kOrigin + microseconds; }
    // One tick of the frame timer at that moment.
    void tickAt(double microseconds)
    {
        setElapsed(microseconds);
        krax::graphics::AKCore::testing::runFrameLoop();
    }

private:
    double m_now = kOrigin;
};
