#!/usr/bin/env bash
# Checks the packages: the .zip holds the Windows program and the README; the .deb installs
# with dpkg and its commands run from where it put them. The .deb is removed again at the end.
set -euo pipefail
deb=$(realpath "$1")
zip=$(realpath "$2")
fail() { echo "packages: $*" >&2; exit 1; }

contents=$(cmake -E tar tf "$zip")
for file in sdof_frf.exe sdof_frf_run.exe README.md; do
  grep -qx "$file" <<< "$contents" || fail "$file is missing from $(basename "$zip")"
done

dpkg -i "$deb" > /dev/null
trap 'dpkg -r sdof-frf > /dev/null 2>&1 || true' EXIT
for file in /usr/bin/sdof_frf /usr/bin/sdof_frf_plot /usr/bin/sdof_frf_run /usr/share/man/man1/sdof_frf.1 /usr/share/man/man1/sdof_frf_plot.1 /usr/share/man/man1/sdof_frf_run.1; do
  [ -s "$file" ] || fail "the .deb did not install $file"
done
work=$(mktemp -d)
trap 'dpkg -r sdof-frf > /dev/null 2>&1 || true; rm -rf "$work"' EXIT
status=0
(cd "$work" && printf '2 1 1 1000 1 0.05 1' | setsid sdof_frf > transcript.txt) || status=$?
[ "$status" -eq 255 ] || fail "the installed sdof_frf ended with $status, not 255 (no terminal)"
[ "$(wc -l < "$work/accelerance_complex.out")" -eq 42 ] || fail "the installed sdof_frf did not write its files"
sdof_frf_plot --units metric "$work" > /dev/null || fail "the installed sdof_frf_plot did not draw"
[ -s "$work/sdof_frf_plots.svg" ] || fail "the installed sdof_frf_plot wrote no picture"
echo "packages: the .zip holds the program and README; the .deb installs and its commands run"
