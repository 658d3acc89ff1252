import pandas as pd


def load_csv(path):
    """The CSV table of sdof_frf_run, each value exactly the double the program computed.

    Every column is read as float64 (a column of whole numbers would otherwise become
    integers and lose the sign of -0), by the parser that rounds as the program did.
    """
    return pd.read_csv(path, dtype="float64", float_precision="round_trip")
