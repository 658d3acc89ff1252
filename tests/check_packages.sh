#!/usr/bin/env bash
# Checks the packages without installing anything into this machine: lintian has nothing to say
# of the .deb; its contents are listed, unpacked into a folder of their own and the commands
# run from there; the .zip holds the Windows programs, the README and the licence in a folder
# named with the version, and the programs run from it under Wine. Every version is the one
# of CMakeLists.txt.
set -euo pipefail
deb=$(realpath "$1")
zip=$(realpath "$2")
version=$3
wine_runner=$(realpath "$4")
fail() { echo "packages: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# lintian, as root, says so on standard error; anything else it says is a finding.
findings=$(lintian "$deb" 2> "$work/lintian.err") || fail "lintian failed: $findings $(cat "$work/lintian.err")"
[ -z "$findings" ] || fail "lintian reports: $findings"
grep -v 'running with root privileges' "$work/lintian.err" && fail "lintian reports the above"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the .deb's version is $(dpkg-deb -f "$deb" Version), not $version"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in usr/bin/sdof_frf usr/bin/sdof_frf_plot usr/bin/sdof_frf_run usr/bin/sdof_frf_fit \
            usr/share/man/man1/sdof_frf.1.gz usr/share/man/man1/sdof_frf_plot.1.gz usr/share/man/man1/sdof_frf_run.1.gz \
            usr/share/man/man1/sdof_frf_fit.1.gz \
            usr/share/doc/sdof-frf/copyright usr/share/doc/sdof-frf/changelog.gz; do
  grep -qx "./$file" <<< "$contents" || fail "the .deb lacks $file"
done
root="$work/root"
dpkg-deb -x "$deb" "$root"
for page in sdof_frf sdof_frf_plot sdof_frf_run sdof_frf_fit; do
  head=$(gzip -dc "$root/usr/share/man/man1/$page.1.gz" | head -n 1)
  grep -q "\"sdof_frf $version\"" <<< "$head" || fail "the manual page of $page says: $head"
done
[ "$("$root/usr/bin/sdof_frf_run" --version)" = "sdof_frf_run $version" ] || fail "sdof_frf_run --version"
[ "$("$root/usr/bin/sdof_frf_plot" --version)" = "sdof_frf_plot $version" ] || fail "sdof_frf_plot --version"
[ "$("$root/usr/bin/sdof_frf_fit" --version)" = "sdof_frf_fit $version" ] || fail "sdof_frf_fit --version"
run="$work/run"
mkdir "$run"
status=0
(cd "$run" && printf '2 1 1 1000 1 0.05 1' | setsid "$root/usr/bin/sdof_frf" > transcript.txt) || status=$?
[ "$status" -eq 255 ] || fail "the unpacked sdof_frf ended with $status, not 255 (no terminal)"
[ "$(wc -l < "$run/accelerance_complex.out")" -eq 42 ] || fail "the unpacked sdof_frf did not write its files"
"$root/usr/bin/sdof_frf_run" --units metric --mass 1 --stiffness 1000 --damping-ratio 0.05 --step 1 \
  --folder "$run/again" --quiet || fail "the unpacked sdof_frf_run failed"
cmp -s "$run/accelerance_complex.out" "$run/again/accelerance_complex.out" || fail "sdof_frf_run's files differ"
"$root/usr/bin/sdof_frf_plot" --units metric "$run" "$run/again" --output "$run/compared.svg" > /dev/null ||
  fail "the unpacked sdof_frf_plot did not draw"
[ -s "$run/compared.svg" ] || fail "the unpacked sdof_frf_plot wrote no picture"
fitted=$("$root/usr/bin/sdof_frf_fit" --quiet --json - "$run/compliance_complex.out") || fail "the unpacked sdof_frf_fit failed"
grep -q '"natural_frequency_hz": 5.03' <<< "$fitted" || fail "the unpacked sdof_frf_fit found: $fitted"

folder="sdof_frf-$version-windows-x86_64"
listing=$(cmake -E tar tf "$zip")
for file in sdof_frf.exe sdof_frf_run.exe sdof_frf_fit.exe README.md LICENSE; do
  grep -qx "$folder/$file" <<< "$listing" || fail "$folder/$file is missing from $(basename "$zip")"
done
unpacked="$work/zip"
mkdir "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip")
windows="$work/windows"
mkdir "$windows"
status=0
(cd "$windows" && printf '2 1 1 1000 1 0.05 1' | setsid "$wine_runner" "$unpacked/$folder/sdof_frf.exe" > transcript.txt) ||
  status=$?
[ "$status" -eq 255 ] || fail "the unpacked sdof_frf.exe ended with $status, not 255 (no console)"
cmp -s "$windows/accelerance_complex.out" "$run/accelerance_complex.out" || fail "sdof_frf.exe's files differ"
[ "$("$wine_runner" "$unpacked/$folder/sdof_frf_run.exe" --version | tr -d '\r')" = "sdof_frf_run $version" ] ||
  fail "sdof_frf_run.exe --version"
fitted=$(cd "$windows" && "$wine_runner" "$unpacked/$folder/sdof_frf_fit.exe" --quiet --json - compliance_complex.out | tr -d '\r') ||
  fail "the unpacked sdof_frf_fit.exe failed"
grep -q '"natural_frequency_hz": 5.03' <<< "$fitted" || fail "the unpacked sdof_frf_fit.exe found: $fitted"
echo "packages: lintian has nothing to say of the .deb; its commands and the .zip's programs run where they were unpacked"
