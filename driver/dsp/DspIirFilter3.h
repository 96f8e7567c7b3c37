#pragma once
// A direct-form IIR filter of order 3 with persistent state (transposed second
// form: the three state values are what the filter still owes the next
// samples). The coefficients are normalised by a0 when set.
class DspIirFilter3
{
public:
    static constexpr int Order = 3;

    // b[0..3] over a[0..3]; a[0] must not be 0. Clears the state.
    void SetTaps(const double* b, const double* a);
    void SetState(const float* state);
    void GetState(float* state) const;
    void ClearState();
    // dst = filter(src), carrying the state on; dst may be src.
    void Process(const float* src, float* dst, int n);
    // The same filter run from the last sample to the first, in place: what
    // reversing, filtering and reversing back give, without the two copies.
    void ProcessBackward(float* data, int n);

private:
    // n samples from index first, moving by step (1 or -1).
    void run(const float* src, float* dst, int n, int first, int step);

    float m_b[Order + 1] = {1.0f, 0.0f, 0.0f, 0.0f};
    float m_a[Order + 1] = {1.0f, 0.0f, 0.0f, 0.0f};
    float m_state[Order] = {};
};
