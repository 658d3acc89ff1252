#!/usr/bin/env bash
# Runs two builds of sdof_frf_run on the same command lines and fails on the first byte that
# differs in any result file (universal files included), standard error or the exit status, and in standard output once
# line ends are made alike (each build ends its console lines as its platform does). The CSV
# tables must be alike too, but for the last bits of a phase: the arctangent of each platform's
# C library may round its last bit otherwise, which the 7 digits of the result files never
# show. So may the power function behind a logarithmic grid's frequencies: where a frequency
# differs in its last bits, so do the values computed at it, by as many bits as the function
# amplifies them, and the description's last frequency. A third argument runs the second build
# through a command (the Windows program under Wine).
set -euo pipefail
source "$(dirname "$0")/two_builds.sh"

command_lines=(
  "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1"
  "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 0.001"
  "--units english --mass 386 --stiffness 1000 --q 10 --step 0.5"
  "--units english --mass 10 --natural-frequency 20 --damping-ratio 0.02 --step 0.25"
  "--units english --stiffness 1000 --natural-frequency 5.032921210448704 --damping-ratio 0.05 --step 0.1"
  "--units metric --mass 1 --natural-frequency 10 --damping-ratio 0 --step 0.5"
  "--units metric --stiffness 1e300 --natural-frequency 1e100 --damping-ratio 1e300 --step 1e100"
  "--units metric --mass 1e300 --stiffness 1e-300 --damping-ratio 1e300 --step 1"
  "--units metric --mass 1 --stiffness 1000 --q 0.5 --step 1000"
  "--units metric --mass 1 --natural-frequency 1e6 --damping-ratio 0.05 --step 1e-6"
  "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 --csv - --only-csv"
  "--units metric --mass 1,5 --stiffness 1000 --damping-ratio 0.05 --step 1"
  "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 0.1 --from 2 --to 12"
  "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.02 --points-per-decade 500 --from 0.1 --to 100"
  "--units english --mass 386 --stiffness 1000 --loss-factor 0.1 --step 0.5 --functions nd_compliance,transmissibility,relative_motion,relative_displacement_per_base_acceleration"
  "--units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 0.5 --uff out/model.uff"
  "--units english --mass 2 --stiffness 500 --damping-ratio 0 --step 0.125 --from 1 --to 9 --uff out/model.uff --uff-form binary"
  "--units metric --mass 50 --stiffness 1e5 --damping-ratio 0.08 --functions transmissibility --frequency-unit rpm --step 10 --to 3000 --isolation-at 1480 --unbalance 0.0005 --uff out/model.uff --uff-form binary"
  "--units english --mass 100 --natural-frequency 8 --damping-ratio 0.05 --functions transmissibility,compliance --step 0.5 --to 40 --base-acceleration 0.5 --acceleration-unit g --uff out/model.uff"
  "--units metric --mass 2 --stiffness 8000 --loss-factor 0.2 --frequency-unit rad/s --step 0.5 --to 400 --base-displacement 0.001 --isolation-at 100"
)
index=0
for command_line in "${command_lines[@]}"; do
  index=$((index + 1))
  for build in first second; do
    mkdir -p "$work/$index/$build"
    command_of "$build"
    outputs="--folder out"
    [[ $command_line == *--csv* ]] || outputs="$outputs --csv table.csv"
    # shellcheck disable=SC2086
    (cd "$work/$index/$build" && "${command[@]}" $command_line $outputs < /dev/null \
       > stdout.raw 2> stderr.raw; echo $? > status.txt) || true
    tr -d '\r' < "$work/$index/$build/stdout.raw" > "$work/$index/$build/stdout.txt"
    tr -d '\r' < "$work/$index/$build/stderr.raw" > "$work/$index/$build/stderr.txt"
    rm "$work/$index/$build/stdout.raw" "$work/$index/$build/stderr.raw"
  done
  for build in first second; do
    for table in "$work/$index/$build"/table.csv "$work/$index/$build"/out/table.csv; do
      [ -f "$table" ] && mv "$table" "$work/$index/$build.csv"
    done
  done
  if [ -f "$work/$index/first.csv" ] || [ -f "$work/$index/second.csv" ]; then
    python3 - "$work/$index/first.csv" "$work/$index/second.csv" << 'PYTHON' || { echo "CSV tables differ for '$command_line'" >&2; exit 1; }
import math, sys
first, second = (open(path, "rb").read().split(b"\n") for path in sys.argv[1:3])
header = first[0].split(b",")
if len(first) != len(second) or first[0] != second[0]:
    sys.exit(1)
for line, (a, b) in enumerate(zip(first, second)):
    if a == b:
        continue
    fields_a, fields_b = a.split(b","), b.split(b",")
    frequency_a, frequency_b = float(fields_a[0]), float(fields_b[0])
    if abs(frequency_a - frequency_b) > 4 * math.ulp(frequency_a):
        print(f"line {line + 1}: frequency {fields_a[0].decode()} against {fields_b[0].decode()}", file=sys.stderr)
        sys.exit(1)
    shifted = frequency_a != frequency_b
    for column, (x, y) in enumerate(zip(fields_a, fields_b)):
        if x == y:
            continue
        u, v = float(x), float(y)
        alike = abs(u - v) <= 4 * math.ulp(u) if header[column].endswith(b"_phase_deg") else False
        if shifted:
            alike = abs(u - v) <= 1e-12 * max(abs(u), abs(v)) or abs(u - v) <= 1e-9
        if not alike:
            print(f"line {line + 1}, {header[column].decode()}: {x.decode()} against {y.decode()}", file=sys.stderr)
            sys.exit(1)
PYTHON
    rm -f "$work/$index/first.csv" "$work/$index/second.csv"
  fi
  if [[ $command_line == *--points-per-decade* ]]; then
    # The last frequency of a logarithmic grid, from the power function: compared above.
    for build in first second; do
      sed -i 's/"to_hz": [^,]*,/"to_hz": …,/' "$work/$index/$build/out/sdof_frf_run.json"
    done
  fi
  # The paths resolved are the builds' own folders (and a Windows path under Wine).
  for description in "$work/$index"/*/out/sdof_frf_run.json "$work/$index"/*/*.csv.json; do
    [ -f "$description" ] && sed -i -E 's/"([a-z_]+_resolved)": "[^"]*"/"\1": …/g' "$description"
  done
  fail_on_difference "$work/$index" "sdof_frf_run '$command_line'"
done
echo "identical files and output from both builds of sdof_frf_run for ${#command_lines[@]} command lines"
