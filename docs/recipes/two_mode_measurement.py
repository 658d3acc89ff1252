"""A roving-hammer measurement of one point of a structure with two modes (9 Hz and 23 Hz),
as an analyser exports its averaged H1 estimate: accelerance in (m/s²)/N, 0.5 to 40 Hz in
lines of 0.05 Hz, noise of 2 % of |H|, magnitude and phase in degrees, semicolons and decimal
commas, as a European spreadsheet writes them."""
import sys

import numpy as np


def two_mode_measurement(out_path, seed=7):
    f = np.arange(0.5, 40.0001, 0.05)
    omega = 2 * np.pi * f

    def mode(fn, zeta, constant):
        omega_n = 2 * np.pi * fn
        return constant / (omega_n**2 - omega**2 + 2j * zeta * omega_n * omega)

    h = -omega**2 * (mode(9.0, 0.02, 0.5) + mode(23.0, 0.015, 0.8))
    rng = np.random.default_rng(seed)
    noisy = h * (1 + 0.02 * (rng.standard_normal(f.size) + 1j * rng.standard_normal(f.size)) / np.sqrt(2))
    with open(out_path, "w", encoding="utf-8") as out:
        out.write("Frequency (Hz);Magnitude (m/s²/N);Phase (°)\n")
        for fi, hi in zip(f, noisy):
            out.write(f"{fi:.2f};{abs(hi):.6g};{np.degrees(np.angle(hi)):.3f}\n".replace(".", ","))


if __name__ == "__main__":
    two_mode_measurement(sys.argv[1])
