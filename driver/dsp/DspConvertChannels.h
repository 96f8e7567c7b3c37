#pragma once
// In-place up- and down-mix between 1, 2, 4, 6 and 8 planar channels (order
// FL FR FC LFE BL BR SL SR; 4 channels FL FR BL BR). plainMix selects the plain
// sums (c = 1, d = 0) over the matrix mix (c = 0.871, d = 0.49). The plane
// array holds max(source, target) planes. Up-mixes fill the new planes with
// 1.0e-12, which keeps them away from denormal values; pairs without a rule
// leave the planes unchanged.
#include <cstdint>

void DspConvertChannels(float** planes, uint32_t sourceChannels, uint32_t targetChannels, uint32_t frames,
    bool plainMix);
