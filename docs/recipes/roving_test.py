"""A roving-hammer test of a beam on a bench: the accelerance at one accelerometer for a
hammer struck at six points, three modes, exported by the analyser as one table with a pair of
columns a point (point_1_real, point_1_imag, ...); 1 % noise in proportion to |H|."""
import numpy as np
import pandas as pd

MODES = [(12.0, 0.02), (31.0, 0.015), (58.0, 0.01)]  # fn (Hz), damping ratio
# Each point's modal constants (1/kg), a row a point: the second mode has a node at point 4.
SHAPES = [[0.2, 0.5, -0.4], [0.5, 0.6, 0.1], [0.8, 0.3, 0.5], [1.0, 0.0, 0.2], [0.8, -0.3, -0.4], [0.5, -0.6, 0.3]]


def roving_test(out_path, seed=7):
    f = np.arange(2.0, 80.0, 0.05)
    omega = 2 * np.pi * f
    rng = np.random.default_rng(seed)
    frame = pd.DataFrame({"frequency_hz": f})
    for point, constants in enumerate(SHAPES, start=1):
        receptance = sum(a / ((2 * np.pi * fn) ** 2 - omega**2 + 2j * zeta * 2 * np.pi * fn * omega)
                         for (fn, zeta), a in zip(MODES, constants))
        noise = 0.01 / np.sqrt(2) * (rng.standard_normal(f.size) + 1j * rng.standard_normal(f.size))
        accelerance = -omega**2 * receptance * (1 + noise)
        frame[f"point_{point}_real"] = accelerance.real
        frame[f"point_{point}_imag"] = accelerance.imag
    frame.to_csv(out_path, index=False, float_format="%.9g")


if __name__ == "__main__":
    import sys

    roving_test(sys.argv[1])
