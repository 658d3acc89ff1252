#!/usr/bin/env bash
# Runs two builds of sdof_frf_fit on the same noisy measurements with option sets drawn from a
# fixed seed (function, band, residual terms, weights, errors) and fails where their exit
# statuses, messages or warnings differ, or where a number of their JSON differs by more than
# 1e-12 of itself (a complex value's parts, of its magnitude): a fit that converged is the same
# fit on every build, but for the last bits of the C library's functions. A third argument runs
# the second build through a command (the Windows program under Wine).
set -euo pipefail
source "$(dirname "$0")/two_builds.sh"

/usr/bin/python3 - "$work" << 'PYTHON'
import math, random, sys
import numpy as np

work = sys.argv[1]
rng = np.random.default_rng(20261213)
choose = random.Random(20261213)
functions = ["compliance", "mobility", "accelerance", "dynamic_stiffness", "mechanical_impedance", "apparent_mass",
             "nd_compliance"]
lines = []
for case in range(48):
    function = functions[case % len(functions)]
    fn, zeta, k = choose.uniform(2, 50), choose.choice([0.002, 0.01, 0.03, 0.1, 0.3]), 10 ** choose.uniform(1, 6)
    step = 2 * zeta * fn / choose.choice([2, 5, 10])
    low = choose.choice([step, fn * 0.5, fn * 0.9])
    high = fn * choose.choice([1.1, 2.0, 3.0])
    f = np.arange(low, high, step)
    r = f / fn
    compliance = 1 / (k * (1 - r * r + 2j * zeta * r))
    omega = 2 * math.pi * f
    h = {"compliance": compliance, "nd_compliance": compliance * k, "mobility": 1j * omega * compliance,
         "accelerance": -omega ** 2 * compliance}
    h["dynamic_stiffness"] = 1 / h["compliance"]
    h["mechanical_impedance"] = 1 / h["mobility"]
    h["apparent_mass"] = 1 / h["accelerance"]
    values = h[function]
    scale = abs(values[np.argmin(abs(f - fn))]) * 10 ** (-choose.choice([20, 30, 40, 60]) / 20) / math.sqrt(2)
    relative = choose.random() < 0.3
    spread = abs(values) * scale / abs(values).mean() if relative else scale
    noisy = values + spread * (rng.standard_normal(f.size) + 1j * rng.standard_normal(f.size))
    with open(f"{work}/m{case}.csv", "w") as table:
        table.write("frequency,real,imag\n")
        for point in zip(f, noisy.real, noisy.imag):
            table.write("%.17g,%.17g,%.17g\n" % point)
    options = ["--function", function]
    if choose.random() < 0.3:
        options += ["--residuals"]
    if choose.random() < 0.3:
        options += ["--weights", "relative"]
    if choose.random() < 0.3:
        options += ["--errors", "robust"]
    lines.append(" ".join(options + [f"m{case}.csv"]))
# Several modes in each of two pairs of columns, fitted mode by mode and record by record.
for case in range(4):
    f = np.arange(2.0, 100.0, 0.05)
    omega = 2 * math.pi * f
    modes = [(choose.uniform(8, 12), 0.02, 1.0), (choose.uniform(22, 28), 0.04, -3.0), (choose.uniform(55, 65), 0.01, 10.0)]
    receptance = sum(a / ((2 * math.pi * fn) ** 2 - omega ** 2 + 2j * zeta * 2 * math.pi * fn * omega) for fn, zeta, a in modes)
    columns = {"compliance": receptance, "mobility": 1j * omega * receptance}
    with open(f"{work}/modes{case}.csv", "w") as table:
        table.write("frequency_hz,compliance_real,compliance_imag,mobility_real,mobility_imag\n")
        noisy = {}
        for name, values in columns.items():
            sigma = min(abs(values[np.argmin(abs(f - fn))]) for fn, _, _ in modes) * 1e-2 / math.sqrt(2)
            noisy[name] = values + sigma * (rng.standard_normal(f.size) + 1j * rng.standard_normal(f.size))
        for i in range(f.size):
            table.write("%.17g,%.17g,%.17g,%.17g,%.17g\n" % (f[i], noisy["compliance"][i].real, noisy["compliance"][i].imag,
                                                            noisy["mobility"][i].real, noisy["mobility"][i].imag))
    lines.append(f"--all-records --modes {'auto' if case % 2 == 0 else 3} modes{case}.csv")
# Two modes 9 % apart at ζ 0.05, of opposite signs (one hump: the second found in what one mode
# leaves) and of one sign (two peaks), fitted together.
for case, (second, options) in enumerate([(-1.0, ""), (1.0, "--weights relative --errors robust ")]):
    f = np.arange(5.0, 60.0, 0.02)
    omega = 2 * math.pi * f
    modes = [(20.0, 0.05, 1.0), (21.8, 0.05, second)]
    receptance = sum(a / ((2 * math.pi * fn) ** 2 - omega ** 2 + 2j * zeta * 2 * math.pi * fn * omega) for fn, zeta, a in modes)
    sigma = min(abs(receptance[np.argmin(abs(f - fn))]) for fn, _, _ in modes) * 1e-2 / math.sqrt(2)
    noisy = receptance + sigma * (rng.standard_normal(f.size) + 1j * rng.standard_normal(f.size))
    with open(f"{work}/close{case}.csv", "w") as table:
        table.write("frequency_hz,real,imag\n")
        for point in zip(f, noisy.real, noisy.imag):
            table.write("%.17g,%.17g,%.17g\n" % point)
    lines.append(f"--function compliance --modes auto {options}close{case}.csv")
# A universal file of three noisy records of two modes each (ASCII dataset 58, complex double
# values on an even grid: case 7), fitted record by record and mode by mode.
f = np.arange(2.0, 60.0, 0.05)
omega = 2 * math.pi * f
with open(f"{work}/records.uff", "w") as uff:
    for record in range(1, 4):
        modes = [(12.0 * (1 + 0.002 * record), 0.02, 1.0), (31.0, 0.015, -2.0 * record)]
        receptance = sum(a / ((2 * math.pi * fn) ** 2 - omega ** 2 + 2j * zeta * 2 * math.pi * fn * omega) for fn, zeta, a in modes)
        sigma = min(abs(receptance[np.argmin(abs(f - fn))]) for fn, _, _ in modes) * 1e-2 / math.sqrt(2)
        noisy = receptance + sigma * (rng.standard_normal(f.size) + 1j * rng.standard_normal(f.size))
        header = ["    -1", "    58", f"point {record}", "NONE", "NONE", "NONE", "NONE",
                  f"{4:5d}{record:10d}{1:5d}{0:10d} {'NONE':10s}{record:10d}{3:4d} {'NONE':10s}{1:10d}{3:4d}",
                  f"{6:10d}{f.size:10d}{1:10d}{2.0:13.5E}{0.05:13.5E}{0.0:13.5E}",
                  f"{18:10d}{0:5d}{0:5d}{0:5d} {'Frequency':20s} {'Hz':20s}",
                  f"{8:10d}{1:5d}{0:5d}{0:5d} {'Displacement':20s} {'m':20s}",
                  f"{13:10d}{0:5d}{1:5d}{0:5d} {'Force':20s} {'N':20s}",
                  f"{0:10d}{0:5d}{0:5d}{0:5d} {'NONE':20s} {'NONE':20s}"]
        parts = [x for value in noisy for x in (value.real, value.imag)]
        body = ["".join(f"{x:20.12E}" for x in parts[i:i + 4]) for i in range(0, len(parts), 4)]
        uff.write("\n".join(header + body + ["    -1"]) + "\n")
lines.append("--all-records --modes auto records.uff")
open(f"{work}/command_lines.txt", "w").write("\n".join(lines) + "\n")
PYTHON

index=0
while read -r command_line; do
  index=$((index + 1))
  for build in first second; do
    command_of "$build"
    # shellcheck disable=SC2086
    (cd "$work" && "${command[@]}" --json - $command_line < /dev/null > "$index.$build.json" 2> "$index.$build.err";
     echo $? > "$index.$build.status") || true
    tr -d '\r' < "$work/$index.$build.err" > "$work/$index.$build.txt"
  done
  /usr/bin/python3 - "$work/$index" "$command_line" << 'PYTHON' || exit 1
import json, math, sys
base, command_line = sys.argv[1:3]
read = lambda build, kind: open(f"{base}.{build}.{kind}", encoding="utf-8").read()
def fail(why):
    print(f"builds differ for '{command_line}': {why}", file=sys.stderr)
    sys.exit(1)
if read("first", "status") != read("second", "status"):
    fail(f"exit status {read('first', 'status').strip()} and {read('second', 'status').strip()}: "
         f"{read('first', 'txt')} / {read('second', 'txt')}")
first_text, second_text = read("first", "json"), read("second", "json")
if not first_text:
    first_message, second_message = read("first", "txt"), read("second", "txt")
    # A refusal names its numbers with four digits; the words must agree.
    strip = lambda text: "".join(c for c in text if not c.isdigit())
    if strip(first_message) != strip(second_message):
        fail(f"{first_message} / {second_message}")
    sys.exit(0)
def compare(a, b, where):
    # A complex value's parts are known to 1e-12 of its magnitude: a part near 0 no better.
    if isinstance(a, dict) and set(a) == {"real", "imag"} and all(isinstance(v, float) for v in [*a.values(), *b.values()]):
        scale = max(math.hypot(a["real"], a["imag"]), math.hypot(b["real"], b["imag"]))
        for key in a:
            if abs(a[key] - b[key]) > 1e-12 * scale:
                fail(f"{where}.{key}: {a[key]!r} / {b[key]!r}")
        return
    if isinstance(a, dict):
        if a.keys() != b.keys():
            fail(f"keys at {where}")
        for key in a:
            compare(a[key], b[key], f"{where}.{key}")
    elif isinstance(a, list):
        if len(a) != len(b):
            fail(f"lengths at {where}: {a} / {b}")
        for i, (x, y) in enumerate(zip(a, b)):
            compare(x, y, f"{where}[{i}]")
    elif isinstance(a, float) and isinstance(b, float):
        if abs(a - b) > 1e-12 * max(abs(a), abs(b)):
            fail(f"{where}: {a!r} / {b!r}")
    elif isinstance(a, str) and ".warnings" in where:
        if "".join(c for c in a if not c.isdigit()) != "".join(c for c in b if not c.isdigit()):
            fail(f"{where}: {a} / {b}")
    elif a != b and not (isinstance(a, (int, float)) and isinstance(b, (int, float)) and
                         abs(a - b) <= 1e-12 * max(abs(a), abs(b))):
        fail(f"{where}: {a!r} / {b!r}")
compare(json.loads(first_text), json.loads(second_text), "")
PYTHON
done < "$work/command_lines.txt"
echo "sdof_frf_fit: $index noisy fits (7 of them mode by mode: 2 with two close modes, 1 of a universal file of 3 records) alike in both builds (numbers within 1e-12 of themselves)"
