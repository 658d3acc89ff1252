"""The README's recipes for loading results, run as they stand on runs whose files hold NaNs
and infinities: the .out files through numpy against the CSV table's exact values, the CSV
through pandas against Python's own reading of its texts, and the damping study."""
import csv
import json
import math
import os
import pathlib
import re
import struct
import subprocess
import sys
import tempfile

here = pathlib.Path(__file__).resolve().parent
source = here.parent.parent
sys.path.insert(0, str(source / "docs" / "recipes"))
from load_csv import load_csv  # noqa: E402
from load_result_file import load_result_file  # noqa: E402

run_command = pathlib.Path(sys.argv[1]).resolve()
failures = []


def readme_session(readme_text, marker):
    """The first indented block of "$ " commands after `marker`: the commands (continuation
    lines joined) and what they print, as the README shows them."""
    at = readme_text.find(marker)
    if at < 0:
        return None
    lines = readme_text[at:].split("\n")
    start = next((i for i, line in enumerate(lines) if line.startswith("    $ ")), None)
    if start is None:
        return None
    commands, shown, continued = [], "", False
    for line in lines[start:]:
        if not line.startswith("    ") and line.strip():
            break
        if not line.strip():
            if shown or commands:
                break
            continue
        text = line[4:]
        if continued:
            commands[-1] = commands[-1][:-1] + " " + text.strip()
        elif text.startswith("$ "):
            commands.append(text[2:])
        else:
            shown += text + "\n"
        continued = text.endswith("\\") and (text.startswith("$ ") or continued)
    return commands, shown


def check(condition, what):
    if not condition:
        failures.append(what)


def same_double(a, b):
    if math.isnan(a) or math.isnan(b):
        return math.isnan(a) and math.isnan(b)
    return struct.pack("<d", a) == struct.pack("<d", b)


def within_seven_digits(printed, exact):
    if math.isnan(exact) or math.isinf(exact):
        return same_double(printed, exact)
    # Seven significant digits, rounded; subnormals keep fewer.
    return abs(printed - exact) <= 5.5e-7 * abs(exact) + 5e-324 * 8


def check_run(folder, options):
    folder.mkdir()
    subprocess.run([str(run_command), *options.split(), "--folder", str(folder), "--csv",
                    str(folder / "table.csv"), "--quiet"], check=True)
    frame = load_csv(folder / "table.csv")
    with open(folder / "table.csv", newline="") as file:
        rows = list(csv.reader(file))
    header, texts = rows[0], rows[1:]
    check(list(frame.columns) == header, f"{folder.name}: pandas columns")
    check(frame.shape == (len(texts), len(header)), f"{folder.name}: pandas shape")
    for r, row in enumerate(texts):
        for c, text in enumerate(row):
            check(same_double(float(frame.iat[r, c]), float(text)),
                  f"{folder.name}: pandas row {r} {header[c]}: {frame.iat[r, c]!r} for {text}")
    special = 0
    for name in [column[: -len("_real")] for column in header if column.endswith("_real")]:
        for form, columns in (("complex", ("_real", "_imag")),
                              ("magnitude_phase", ("_magnitude", "_phase_deg"))):
            table = load_result_file(folder / f"{name}_{form}.out")
            check(table.shape == (len(texts), 3), f"{folder.name}: {name}_{form}.out shape {table.shape}")
            for r in range(min(len(texts), table.shape[0])):
                exact = [float(frame.at[r, "frequency_hz"])] + [float(frame.at[r, name + c]) for c in columns]
                for printed, value in zip(table[r], exact):
                    special += not math.isfinite(value)
                    check(within_seven_digits(float(printed), value),
                          f"{folder.name}: {name}_{form}.out line {r + 1}: {printed!r} for {value!r}")
    return special


with tempfile.TemporaryDirectory() as work:
    work = pathlib.Path(work)
    specials = check_run(work / "typical", "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1")
    specials += check_run(work / "extreme", "--units metric --stiffness 1e300 --natural-frequency 1e100 "
                                            "--damping-ratio 1e300 --step 1e100")
    specials += check_run(work / "logarithmic", "--units metric --mass 1 --stiffness 1000 --damping-ratio 0 "
                                                "--points-per-decade 300 --from 0.01 --to 100")
    (work / "lines.txt").write_text("0\n0.5\n5.032921210448704\n7\n")
    specials += check_run(work / "listed", "--units english --mass 386 --stiffness 1000 --q 10 --frequencies "
                                           + str(work / "lines.txt"))
    check(specials > 0, "no run held NaNs or infinities")
    study = work / "study"
    study.mkdir()
    environment = dict(os.environ, PATH=f"{run_command.parent}:{os.environ['PATH']}")
    subprocess.run(["sh", str(source / "docs" / "recipes" / "damping_study.sh")], cwd=study, env=environment,
                   check=True)
    for zeta in ("0.02", "0.1", "0.3"):
        files = sorted(path.name for path in (study / f"zeta_{zeta}").iterdir())
        check(len(files) == 16 and "table.csv" in files and "sdof_frf_run.json" in files,
              f"damping study, zeta {zeta}: {files}")
        # The description, read strictly: NaN and Infinity are no JSON.
        description = json.loads((study / f"zeta_{zeta}" / "sdof_frf_run.json").read_text(encoding="utf-8"),
                                 parse_constant=lambda name: failures.append(f"{name} in a description"))
        check(description["damping_ratio"] == float(zeta), f"damping study, zeta {zeta}: {description}")

    # The README's worked examples of the fit, run as they stand: their commands in a fresh folder
    # that holds the recipes, with the built commands first on the path; what they print must be
    # what the README shows.
    readme_text = (source / "README.md").read_text(encoding="utf-8")
    # One folder for the sessions, in the README's order: a later one reads what an earlier made.
    folder = pathlib.Path(tempfile.mkdtemp(dir=work))
    (folder / "docs").mkdir()
    subprocess.run(["cp", "-r", str(source / "docs" / "recipes"), str(folder / "docs")], check=True)
    for marker in ("In the source folder, with the commands installed", "A universal file goes the same way",
                   "Fitted whole, the band holds two modes", "One band per peak, read off the magnitude",
                   "A machine of 50 kg runs at 1480 rpm on four mounts", "A bench test of a mount whose design says",
                   "Three records of one\nsingle-mode run", "Or both peaks at once, each in a band of its own",
                   "From the table to the table of modes and a picture of every record"):
        session = readme_session(readme_text, marker)
        check(session is not None, f"README: no session after {marker!r}")
        if session is None:
            continue
        commands, shown = session
        # Debian's python3, which has numpy and pandas, before any other.
        environment = dict(os.environ, PATH=os.pathsep.join([str(run_command.parent), "/usr/bin", os.environ["PATH"]]))
        printed = ""
        for command in commands:
            done = subprocess.run(["bash", "-c", command], cwd=folder, env=environment, capture_output=True, text=True)
            check(done.returncode == 0, f"README: {command!r} exits {done.returncode}: {done.stderr}")
            printed += done.stdout
        check(printed == shown, f"README: after {marker!r} the commands print\n{printed}\nnot\n{shown}")

    # Every example command of the README's usage sections, as written, in the README's order in
    # one folder: the blocks of commands (not the synopses, not the sessions run above) and the
    # commands quoted in the text; sdof_frf ends with the code of a key, none here.
    usage = readme_text[readme_text.index("## A first run"):readme_text.index("## Loading the results")]
    examples = []
    lines = usage.split("\n")
    i = 0
    while i < len(lines):
        text = lines[i].strip()
        runnable = text.startswith(("sdof_frf_run ", "sdof_frf_plot ", "sdof_frf_fit ", "$ printf", "$ ./build/"))
        synopsis = "[--" in text or "english|metric" in text or "--help |" in text
        if runnable and not synopsis:
            command = text[2:] if text.startswith("$ ") else text
            while command.endswith("\\") and i + 1 < len(lines):
                i += 1
                command = command[:-1] + " " + lines[i].strip()
            examples.append(command)
        i += 1
    for quoted in re.findall(r"\(`((?:printf|for zeta)[^`]*)`\)", usage):
        examples.append(quoted)
    examples_folder = pathlib.Path(tempfile.mkdtemp(dir=work))
    (examples_folder / "measured_lines.txt").write_text("frequency_hz\n0.5\n1\n2.5\n5\n10\n20\n")
    environment = dict(os.environ, PATH=os.pathsep.join([str(run_command.parent), "/usr/bin", os.environ["PATH"]]))
    check(len(examples) >= 8, f"README: only {len(examples)} example commands found")
    print(f"README: {len(examples)} example commands run as written")
    for command in examples:
        command = command.replace("./build/", f"{run_command.parent}/")
        done = subprocess.run(["bash", "-c", command], cwd=examples_folder, env=environment, capture_output=True,
                              text=True, stdin=subprocess.DEVNULL)
        interactive = "sdof_frf " in command + " " and "| " in command
        check(done.returncode == 0 or (interactive and done.returncode == 255),
              f"README example {command!r} exits {done.returncode}: {done.stderr}")

readme = (source / "README.md").read_text(encoding="utf-8")
for recipe in sorted((source / "docs" / "recipes").iterdir()):
    check(recipe.read_text(encoding="utf-8") in readme, f"README does not show {recipe.name} as it stands")

if failures:
    print("\n".join(failures[:20]), file=sys.stderr)
    print(f"recipes: {len(failures)} checks failed", file=sys.stderr)
    sys.exit(1)
print("recipes: numpy and pandas load the results as the program computed them; the damping study runs; "
      "the fits of the examples hold")
