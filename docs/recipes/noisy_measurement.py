import numpy as np
import pandas as pd


def noisy_measurement(table_path, function, snr_db, seed, out_path):
    """A measurement made from a sdof_frf_run table: the function's values with circular complex
    white noise of standard deviation max|H|·10^(−SNR/20)/√2 in each of the real and imaginary
    parts, written as frequency_hz,real,imag."""
    table = pd.read_csv(table_path, dtype="float64", float_precision="round_trip")
    h = table[function + "_real"].to_numpy() + 1j * table[function + "_imag"].to_numpy()
    sigma = np.abs(h).max() * 10 ** (-snr_db / 20) / np.sqrt(2)
    rng = np.random.default_rng(seed)
    noisy = h + sigma * (rng.standard_normal(h.size) + 1j * rng.standard_normal(h.size))
    frame = pd.DataFrame({"frequency_hz": table["frequency_hz"], "real": noisy.real, "imag": noisy.imag})
    frame.to_csv(out_path, index=False, float_format="%.17g")


if __name__ == "__main__":
    import sys

    table_path, function, snr_db, seed, out_path = sys.argv[1:6]
    noisy_measurement(table_path, function, float(snr_db), int(seed), out_path)
