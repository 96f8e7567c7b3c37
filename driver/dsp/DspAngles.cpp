/*
 * Wraps angles with fmod, which keeps the sign of its input, so one correction by 360 is enough.
 */
#include "DspAngles.h"

#include <cmath>

float DspAngles::WrapDegrees(float degrees)
{
    // 270 becomes -90 and -270 becomes 90, while 180 and -180 both stay as they are.
    float theta = std::fmod(degrees, 360.0f);
    if (theta > 180.0f)
        theta -= 360.0f;
    if (theta < -180.0f)
        theta += 360.0f;
    return theta;
}

float DspAngles::PositiveDegrees(float degrees)
{
    float out = std::fmod(degrees, 360.0f);
    if (out < 0.0f)
        out += 360.0f;
    return out;
}
