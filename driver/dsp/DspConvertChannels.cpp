/*
 * Changes the channel count of planar audio in place, frame by frame for down-mixes and plane by
 * plane for up-mixes. DspConvertChannels picks the road: downMix holds the reducing rules, while
 * the growing pairs move planes where the layout shifts and fill the new ones. Since source and
 * result share the planes, values have to be read before their plane is overwritten. Sums are not
 * limited, so a plain 6 to 2 mix of full-scale planes reaches 3.707.
 */
#include "DspConvertChannels.h"

#include "DspVector.h"

namespace {
constexpr float UpMixFill = 1.0e-12f;
constexpr float CentreGain = 0.707f;

// These indices fit 6 and 8 channels; in a 4-channel stream the back pair sits in planes 2 and 3
// instead.
enum Plane { FL = 0, FR = 1, FC = 2, LFE = 3, BL = 4, BR = 5, SL = 6, SR = 7 };

void fill(float** planes, uint32_t first, uint32_t last, uint32_t frames)
{
    for (uint32_t p = first; p <= last; ++p)
        DspVector::Set(UpMixFill, planes[p], frames);
}

// The left and right of a mix: planes 0 and 1, or for a mono target their
// mean in plane 0 with R kept in plane 1.
void storePair(float** p, uint32_t f, float l, float r, uint32_t target)
{
    p[0][f] = target == 1 ? 0.5f * (l + r) : l;
    p[1][f] = r;
}

bool downMix(float** planes, uint32_t source, uint32_t target, uint32_t frames, bool plain)
{
    const float c = plain ? 1.0f : 0.871f;
    const float d = plain ? 0.0f : 0.49f;
    float** p = planes;
    // The plain 4-channel mixes add the back channels as every other plain
    // down-mix does; only the matrix mix subtracts back-left on the left.
    const float backLeftSign = plain ? 1.0f : -1.0f;
    for (uint32_t f = 0; f < frames; ++f) {
        // The key joins both counts as decimal digits, so 6 to 2 channels is 62. An unlisted pair
        // returns in the first frame, before anything is written.
        switch (source * 10 + target) {
        case 21:
            p[0][f] = 0.5f * (p[0][f] + p[1][f]);
            break;
        case 42:
        case 41: {
            const float bl = p[2][f], br = p[3][f];
            // In the matrix mix, FL 0.5 with BL 0.2 and BR 0.1 gives 0.5 - (0.1742 + 0.049) =
            // 0.2768 on the left, while the right gains 0.098 + 0.0871 = 0.1851.
            storePair(p, f, p[0][f] + backLeftSign * (c * bl + d * br), p[1][f] + d * bl + c * br, target);
            break;
        }
        case 64: {
            // FC and LFE lie in planes 2 and 3, which receive the back pair below, so their sum
            // has to be taken first.
            const float centre = CentreGain * (p[FC][f] + p[LFE][f]);
            const float bl = p[BL][f], br = p[BR][f];
            p[0][f] += centre;
            p[1][f] += centre;
            p[2][f] = bl;
            p[3][f] = br;
            break;
        }
        case 62:
        case 61: {
            const float bl = p[BL][f], br = p[BR][f];
            float l, r;
            if (plain && target == 2) {
                // Plain stereo takes LFE at full gain; the plain mono and matrix branches scale it
                // by 0.707 together with FC.
                l = p[FL][f] + CentreGain * p[FC][f] + p[LFE][f] + bl;
                r = p[FR][f] + CentreGain * p[FC][f] + p[LFE][f] + br;
            } else if (plain) {
                const float centre = CentreGain * (p[FC][f] + p[LFE][f]);
                l = p[FL][f] + centre + bl;
                r = p[FR][f] + centre + br;
            } else {
                const float centre = CentreGain * (p[FC][f] + p[LFE][f]);
                l = p[FL][f] + centre - c * bl - d * br;
                r = p[FR][f] + centre + d * bl + c * br;
            }
            storePair(p, f, l, r, target);
            break;
        }
        case 86: {
            // Both back samples are held in locals because plane 4 is rewritten before plane 5 is
            // computed from them. Planes 0 to 3 pass through unchanged.
            const float bl = p[BL][f], br = p[BR][f];
            p[4][f] = p[SL][f] + c * bl + d * br;
            p[5][f] = p[SR][f] + d * bl + c * br;
            break;
        }
        case 84: {
            const float centre = CentreGain * (p[FC][f] + p[LFE][f]);
            const float bl = p[BL][f], br = p[BR][f], sl = p[SL][f], sr = p[SR][f];
            p[0][f] += centre;
            p[1][f] += centre;
            p[2][f] = sl + c * bl + d * br;
            p[3][f] = sr + d * bl + c * br;
            break;
        }
        case 82:
        case 81: {
            // Each side sums its back and side planes; the mono and matrix branches halve that
            // sum, plain stereo adds it whole.
            const float backL = p[BL][f] + p[SL][f], backR = p[BR][f] + p[SR][f];
            float l, r;
            if (plain && target == 2) {
                l = p[FL][f] + CentreGain * p[FC][f] + p[LFE][f] + backL;
                r = p[FR][f] + CentreGain * p[FC][f] + p[LFE][f] + backR;
            } else if (plain) {
                const float centre = CentreGain * (p[FC][f] + p[LFE][f]);
                l = p[FL][f] + centre + 0.5f * backL;
                r = p[FR][f] + centre + 0.5f * backR;
            } else {
                const float centre = CentreGain * (p[FC][f] + p[LFE][f]);
                l = p[FL][f] + centre - 0.5f * c * backL - 0.5f * d * backR;
                r = p[FR][f] + centre + 0.5f * d * backL + 0.5f * c * backR;
            }
            storePair(p, f, l, r, target);
            break;
        }
        default:
            return false;
        }
    }
    return true;
}
} // namespace

void DspConvertChannels(float** planes, uint32_t sourceChannels, uint32_t targetChannels, uint32_t frames,
    bool plainMix)
{
    if (sourceChannels == targetChannels || frames == 0 || !planes)
        return;
    if (targetChannels < sourceChannels) {
        // The false result for a pair without a rule is dropped, so the caller is not told that
        // nothing was mixed.
        downMix(planes, sourceChannels, targetChannels, frames, plainMix);
        return;
    }
    if (sourceChannels == 2 && (targetChannels == 4 || targetChannels == 6 || targetChannels == 8)) {
        fill(planes, 2, targetChannels - 1, frames);
    } else if (sourceChannels == 4 && (targetChannels == 6 || targetChannels == 8)) {
        // The back pair must move to planes 4 and 5 before planes 2 and 3, now FC and LFE, are
        // filled.
        DspVector::Copy(planes[2], planes[4], frames);
        DspVector::Copy(planes[3], planes[5], frames);
        fill(planes, 2, 3, frames);
        if (targetChannels == 8)
            fill(planes, 6, 7, frames);
    } else if (sourceChannels == 6 && targetChannels == 8) {
        fill(planes, 6, 7, frames);
    }
}
