#pragma once
// Azimuths of the spatial effects, in degrees.
namespace DspAngles {
// The angle wrapped into -180..180 by whole turns.
float WrapDegrees(float degrees);
// The angle taken modulo 360 into 0..360.
float PositiveDegrees(float degrees);
} // namespace DspAngles
