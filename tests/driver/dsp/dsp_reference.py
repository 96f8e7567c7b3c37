#!/usr/bin/env python3
"""Reference outputs of the driver's effects DSP for its tests.

Every case draws its inputs from a fixed seed, computes the expected output
with numpy/scipy (float64 unless the conversion itself is defined in float32)
and writes both as raw little-endian arrays into the output folder:
<case>_<name>.<f32|f64|i32|u8>. The tests read the inputs from here, run the
driver's code on them and compare.

usage: dsp_reference.py <output folder>
"""
import os
import sys

import numpy as np
from scipy import signal

OUT = None


def save(name, array, kind):
    dtype = {"f32": "<f4", "f64": "<f8", "i32": "<i4", "u8": "u1"}[kind]
    np.ascontiguousarray(array, dtype=dtype).tofile(os.path.join(OUT, f"{name}.{kind}"))


def conversions():
    rng = np.random.default_rng(101)
    frames, channels = 512, 8
    n = frames * channels
    x = rng.uniform(-1.25, 1.25, n).astype(np.float32)
    # Exact half steps of the 24-bit grid (ties to even) and of the 16-bit grid (toward zero).
    k = rng.integers(-(1 << 21), 1 << 21, 512)
    x[:512] = ((k + 0.5) / 8388608.0).astype(np.float32)
    x[512:1024] = ((rng.integers(-32768, 32768, 512) + 0.5) / 32768.0).astype(np.float32)
    x[1024:1032] = np.array([1.0, -1.0, 0.99999, -0.99999, 1.5, -1.5, 0.0, -0.0], dtype=np.float32)
    save("conv_float", x, "f32")
    x64 = x.astype(np.float64)
    p16 = np.clip(np.trunc(x64 * 32768.0), -32768, 32767).astype("<i2")
    save("conv_pcm16", p16.view(np.uint8), "u8")
    p24 = np.clip(np.rint(x64 * 8388608.0), -8388608, 8388607).astype("<i4")
    save("conv_pcm24", p24.view(np.uint8).reshape(-1, 4)[:, :3].reshape(-1), "u8")
    p32 = np.clip(np.trunc(x64 * 2147483648.0), -2147483648, 2147483647).astype("<i4")
    save("conv_pcm32", p32.view(np.uint8), "u8")

    i16 = rng.integers(-32768, 32768, n).astype("<i2")
    i16[:2] = [-32768, 32767]
    save("conv_in16", i16.view(np.uint8), "u8")
    save("conv_out16", i16.astype(np.float32) * np.float32(2.0 ** -15), "f32")
    i24 = rng.integers(-8388608, 8388608, n).astype("<i4")
    i24[:2] = [-8388608, 8388607]
    save("conv_in24", i24.view(np.uint8).reshape(-1, 4)[:, :3].reshape(-1), "u8")
    save("conv_out24", i24.astype(np.float32) / np.float32(8388608.0), "f32")
    i32 = rng.integers(-2147483648, 2147483648, n, dtype=np.int64).astype("<i4")
    i32[:2] = [-2147483648, 2147483647]
    save("conv_in32", i32.view(np.uint8), "u8")
    save("conv_out32", i32.astype(np.float32) * np.float32(2.0 ** -31), "f32")


BLOCKS = [100, 37, 512, 1, 350, 64, 256, 500, 180]


def filters():
    rng = np.random.default_rng(202)
    n = sum(BLOCKS)
    save("filt_blocks", np.array(BLOCKS), "i32")
    # Order-3 IIR: the resampler's k = 2 low-pass and a random stable filter.
    b = np.array([0.0638559, 0.1915678, 0.1915678, 0.0638559])
    a = np.array([1.0, -0.9657797, 0.5826442, -0.1060171])
    poles = np.array([0.6, 0.5 * np.exp(1j * 1.1), 0.5 * np.exp(-1j * 1.1)])
    a2 = np.real(np.poly(poles))
    b2 = rng.uniform(-1, 1, 4)
    x = rng.uniform(-1, 1, n)
    zi = rng.uniform(-0.5, 0.5, 3).astype(np.float32).astype(np.float64)
    save("iir_x", x, "f32")
    save("iir_zi", zi, "f32")
    x32 = x.astype(np.float32).astype(np.float64)
    for name, bb, aa in (("iir1", b, a), ("iir2", b2, a2)):
        save(f"{name}_b", bb, "f64")
        save(f"{name}_a", aa, "f64")
        out, state, pos = [], zi.copy(), 0
        for length in BLOCKS:
            y, state = signal.lfilter(bb, aa, x32[pos:pos + length], zi=state)
            out.append(y)
            pos += length
        save(f"{name}_y", np.concatenate(out), "f64")
    # Block FIR of 256 taps, state carried across the same blocks.
    h = rng.uniform(-1, 1, 256).astype(np.float32)
    xf = rng.uniform(-1, 1, n).astype(np.float32)
    save("fir_h", h, "f32")
    save("fir_x", xf, "f32")
    out, state, pos = [], np.zeros(255), 0
    for length in BLOCKS:
        y, state = signal.lfilter(h.astype(np.float64), [1.0], xf[pos:pos + length].astype(np.float64), zi=state)
        out.append(y)
        pos += length
    save("fir_y", np.concatenate(out), "f64")


def resampling():
    rng = np.random.default_rng(303)
    n = sum(BLOCKS)
    x = rng.uniform(-1, 1, n).astype(np.float32)
    save("rs_x", x, "f32")
    # Plain steps with a persistent phase: factor 3, starting phase 1.
    save("rs_down3", x[1::3], "f32")
    up = np.zeros(3 * n, dtype=np.float32)
    up[2::3] = x
    save("rs_up3", up, "f32")
    # The surround processor's rate adaptation: the ratio's low-pass forward
    # with state carried on, backward over a 64-frame margin and the block,
    # handed out 64 frames late.
    coefficients = {
        1: ([1 / 6, 1 / 2, 1 / 2, 1 / 6], [1.0, 0.0, 1 / 3, 0.0]),
        2: ([0.0638559, 0.1915678, 0.1915678, 0.0638559], [1.0, -0.9657797, 0.5826442, -0.1060171]),
    }
    blocks = 6
    for k in (1, 2):
        b, a = coefficients[k]
        for direction, block in (("down", 512 * k), ("up", 512 // 1)):
            src = rng.uniform(-1, 1, blocks * block).astype(np.float32)
            save(f"rs_{direction}{k}_x", src, "f32")
            margin = np.zeros(64)
            state = np.zeros(3)
            out = []
            for i in range(blocks):
                chunk = src[i * block:(i + 1) * block].astype(np.float64)
                if direction == "up":
                    stuffed = np.zeros(len(chunk) * k)
                    stuffed[::k] = chunk
                    chunk = stuffed
                forward, state = signal.lfilter(b, a, chunk, zi=state)
                run = np.concatenate([margin, forward])
                y = signal.lfilter(b, a, run[::-1])[::-1][:len(chunk)]
                margin = forward[-64:]
                out.append(y[::k] if direction == "down" else k * y)
            save(f"rs_{direction}{k}_y", np.concatenate(out), "f64")


def virtualizer():
    rng = np.random.default_rng(404)
    frames = 64 * 9 + 23
    rows = []
    for row in range(8):
        taps_a = rng.integers(-12000, 12000, 25)
        taps_b = rng.integers(-12000, 12000, 25)
        delay_a = int(rng.integers(0, 30))
        delay_b = int(rng.integers(0, 30))
        rows.append((delay_a, delay_b, taps_a, taps_b))
        save(f"hrtf_row{row}", np.concatenate([[delay_a, delay_b], taps_a, taps_b]), "i32")
    x = rng.uniform(-1, 1, (8, frames)).astype(np.float32)
    save("hrtf_x", x, "f32")
    azimuths = [-30, 30, 0, 0, -150, 150, -100, 100]
    left = np.zeros(frames)
    right = np.zeros(frames)
    gain = 1024 / 1024 + 1e-10
    for c in (0, 1, 2, 4, 5, 6, 7):
        delay_a, delay_b, taps_a, taps_b = rows[c]
        on_left = azimuths[c] < 0
        h_left, d_left = (taps_b, delay_b) if on_left else (taps_a, delay_a)
        h_right, d_right = (taps_a, delay_a) if on_left else (taps_b, delay_b)
        for h, d, acc in ((h_left, d_left, left), (h_right, d_right, right)):
            y = np.convolve(x[c].astype(np.float64), h / 32768.0)[:frames]
            acc[d:] += gain * y[:frames - d]
    lfe = 0.5 * x[3].astype(np.float64)
    save("hrtf_left", 1.1875 * (left + lfe), "f64")
    save("hrtf_right", 1.1875 * (right + lfe), "f64")


def surround():
    rng = np.random.default_rng(505)
    head = rng.uniform(-1, 1, (10, 1024)) * np.exp(-np.arange(1024) / 300.0)
    head = head.astype(np.float32)
    tail_taps = 3072
    tail = (0.05 * rng.uniform(-1, 1, (2, tail_taps)) * np.exp(-np.arange(tail_taps) / 1500.0)).astype(np.float32)
    save("sur_head", head, "f32")
    save("sur_tail", tail, "f32")
    blocks = 10
    frames = 512 * blocks
    latency = 512 + 255
    for channels in (2, 6, 8):
        x = (0.25 * rng.uniform(-1, 1, (channels, frames))).astype(np.float32)
        save(f"sur{channels}_x", x, "f32")
        x64 = x.astype(np.float64)
        if channels == 2:
            sources = [x64[0], x64[1]]
        else:
            fl, fr, fc, lfe, bl, br = x64[:6]
            if channels == 8:
                sl, sr = x64[6], x64[7]
                bl, br = 0.95 * bl + 0.312 * br + sl, 0.312 * x64[4] + 0.95 * br + sr
            sources = [fl + lfe, fr + lfe, fc, bl, br]
        total = np.sum(sources, axis=0)
        for ear, name in ((0, "left"), (1, "right")):
            y = np.zeros(frames)
            for s, src in enumerate(sources):
                y += np.convolve(src, head[2 * s + ear].astype(np.float64))[:frames]
            tail_part = np.convolve(total, tail[ear].astype(np.float64))[:frames - 1024]
            y[1024:] += tail_part
            expected = np.zeros(frames)
            expected[latency:] = 2.0 * y[:frames - latency]
            save(f"sur{channels}_{name}", expected, "f64")


def main():
    global OUT
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    OUT = sys.argv[1]
    os.makedirs(OUT, exist_ok=True)
    conversions()
    filters()
    resampling()
    virtualizer()
    surround()
    return 0


if __name__ == "__main__":
    sys.exit(main())
