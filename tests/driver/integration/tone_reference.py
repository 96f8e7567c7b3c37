#!/usr/bin/env python3
"""The reference of a tone the driver played, for the driver's integration tests.

Reads the stereo 16-bit little-endian samples a simulated headset played,
drops the lead-in, and fits the reference tone to each channel by least
squares (numpy): A sin(2 pi f n / rate + phi) + c at the given frequency.
Prints one line of JSON: the strongest frequency of the played signal
(scipy's Welch estimate), and per channel the fitted amplitude (full scale
1.0) and the rest that the reference does not explain, as RMS relative to
the amplitude.

usage: tone_reference.py <samples.raw> <rate> <frequency> <lead-in frames>
"""
import json
import sys

import numpy as np
from scipy import signal


def fit(x, rate, frequency):
    n = np.arange(len(x))
    w = 2.0 * np.pi * frequency / rate
    basis = np.column_stack([np.sin(w * n), np.cos(w * n), np.ones(len(x))])
    coefficients, _, _, _ = np.linalg.lstsq(basis, x, rcond=None)
    reference = basis @ coefficients
    amplitude = float(np.hypot(coefficients[0], coefficients[1]))
    rest = float(np.sqrt(np.mean((x - reference) ** 2)))
    return {"amplitude": amplitude, "rest": rest / amplitude if amplitude > 0 else float("inf")}


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    rate = float(sys.argv[2])
    frequency = float(sys.argv[3])
    lead = int(sys.argv[4])
    samples = np.fromfile(sys.argv[1], dtype="<i2").astype(np.float64) / 32768.0
    frames = samples.reshape(-1, 2)[lead:]
    if len(frames) < 2048:
        print(json.dumps({"error": "too few frames", "frames": len(frames)}))
        return 0
    mono = frames[:, 0] + frames[:, 1]
    bins, power = signal.welch(mono, fs=rate, nperseg=2048)
    result = {
        "frames": int(len(frames)),
        "peak": float(bins[int(np.argmax(power))]),
        "resolution": float(rate / 2048),
        "left": fit(frames[:, 0], rate, frequency),
        "right": fit(frames[:, 1], rate, frequency),
    }
    print(json.dumps(result))
    return 0


if __name__ == "__main__":
    sys.exit(main())
