#!/usr/bin/env bash
# Installs the packages the build needs where they are missing, then builds and runs every
# test: the Release build's test suite and what `cmake --install` puts in place; a
# byte-for-byte comparison of the Debug and Release programs; the test suite under
# AddressSanitizer and UndefinedBehaviorSanitizer; each fuzz target for a few seconds; the
# Windows program cross-built, its tests under Wine, and its bytes against the Linux program's;
# last the .deb and .zip packages, checked by lintian, unpacked and their commands run (nothing
# is installed into this machine but the packages the build and the tests need).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
section() { printf '\n== %s\n' "$*"; }

bash packaging/install_packages.sh test

section "Linux, Release"
cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

# Installing puts both commands and their manual pages in place.
rm -rf build/installed
cmake --install build/release --prefix build/installed > /dev/null
for installed in bin/sdof_frf bin/sdof_frf_plot bin/sdof_frf_run bin/sdof_frf_fit share/man/man1/sdof_frf.1.gz \
                 share/man/man1/sdof_frf_plot.1.gz share/man/man1/sdof_frf_run.1.gz share/man/man1/sdof_frf_fit.1.gz \
                 share/doc/sdof-frf/copyright; do
  [ -s "build/installed/$installed" ] || { echo "cmake --install did not install $installed" >&2; exit 1; }
done

section "Loading the results: the README's recipes with numpy and pandas"
/usr/bin/python3 tests/recipes/check_recipes.py build/release/sdof_frf_run

section "Linux, Debug against Release"
cmake --preset debug
cmake --build --preset debug -j "$jobs"
bash tests/compare_builds.sh build/debug/sdof_frf build/release/sdof_frf
bash tests/compare_run_builds.sh build/debug/sdof_frf_run build/release/sdof_frf_run
bash tests/compare_fit_builds.sh build/debug/sdof_frf_fit build/release/sdof_frf_fit

section "Linux, sanitizers"
cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

section "Fuzz targets, a few seconds each"
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j "$jobs"

section "Windows, cross-built, under Wine"
export WINEPREFIX="$PWD/build/wineprefix"
export WINEDEBUG=-all
# One server for every Wine process of the tests, stopped at the end; then the prefix, made
# now so that its first-run messages are not taken for the program's.
mkdir -p "$WINEPREFIX"
wineserver -k 2> /dev/null || true
wineserver -p
trap 'wineserver -k 2> /dev/null || true' EXIT
bash cmake/run_under_wine.sh wineboot --init > /dev/null 2>&1 || true
cmake --preset windows
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"
bash tests/compare_builds.sh build/release/sdof_frf build/windows/sdof_frf.exe cmake/run_under_wine.sh
bash tests/compare_run_builds.sh build/release/sdof_frf_run build/windows/sdof_frf_run.exe cmake/run_under_wine.sh
bash tests/compare_fit_builds.sh build/release/sdof_frf_fit build/windows/sdof_frf_fit.exe cmake/run_under_wine.sh

section "Packages"
version=$(sed -n 's/^project(sdof_frf VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
(cd build/release && cpack > /dev/null)
(cd build/windows && cpack > /dev/null)
bash tests/check_packages.sh "build/release/sdof-frf_${version}_$(dpkg --print-architecture).deb" \
  "build/windows/sdof_frf-${version}-windows-x86_64.zip" "$version" cmake/run_under_wine.sh
