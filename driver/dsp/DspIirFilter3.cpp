/*
 * Filters float blocks through a third-order recursion whose three state values outlive the call,
 * so consecutive blocks join without a seam. Both directions share one loop and the same state.
 */
#include "DspIirFilter3.h"

void DspIirFilter3::SetTaps(const double* b, const double* a)
{
    const double a0 = a[0];
    for (int i = 0; i <= Order; ++i) {
        m_b[i] = static_cast<float>(b[i] / a0);
        m_a[i] = static_cast<float>(a[i] / a0);
    }
    // Old state belongs to the old coefficients, so a state to be restored must be set after the
    // taps.
    ClearState();
}

void DspIirFilter3::SetState(const float* state)
{
    for (int i = 0; i < Order; ++i)
        m_state[i] = state[i];
}

void DspIirFilter3::GetState(float* state) const
{
    for (int i = 0; i < Order; ++i)
        state[i] = m_state[i];
}

void DspIirFilter3::ClearState()
{
    for (float& value : m_state)
        value = 0.0f;
}

void DspIirFilter3::Process(const float* src, float* dst, int n)
{
    run(src, dst, n, 0, 1);
}

void DspIirFilter3::ProcessBackward(float* data, int n)
{
    run(data, data, n, n - 1, -1);
}

void DspIirFilter3::run(const float* src, float* dst, int n, int first, int step)
{
    float z0 = m_state[0], z1 = m_state[1], z2 = m_state[2];
    const float b0 = m_b[0], b1 = m_b[1], b2 = m_b[2], b3 = m_b[3];
    const float a1 = m_a[1], a2 = m_a[2], a3 = m_a[3];
    for (int k = 0, i = first; k < n; ++k, i += step) {
        const float x = src[i];
        const float y = b0 * x + z0;
        // Each line reads the next state value before it is overwritten, so this order must stay.
        z0 = b1 * x - a1 * y + z1;
        z1 = b2 * x - a2 * y + z2;
        z2 = b3 * x - a3 * y;
        dst[i] = y;
    }
    m_state[0] = z0;
    m_state[1] = z1;
    m_state[2] = z2;
}
