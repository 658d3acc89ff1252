import io

import numpy as np


def load_result_file(path):
    """The three columns of a sdof_frf result file (.out) as an array of floats.

    Undefined values (-1.#IND00e+000) and other NaNs become nan, infinities (1.#INF00e+000)
    inf; the CR LF line ends are read as line ends by Python's text mode.
    """
    with open(path, encoding="ascii") as file:
        text = file.read()
    for special, number in (("1.#INF00e+000", "inf"), ("1.#IND00e+000", "nan"),
                            ("1.#QNAN0e+000", "nan"), ("1.#SNAN0e+000", "nan")):
        text = text.replace(special, number)
    return np.loadtxt(io.StringIO(text), ndmin=2)
