#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that building and testing need and that are
# not there yet: the Linux build and its tests, the fuzz targets (clang), the Windows build
# (mingw-w64) and its tests (Wine, tmux), the loading recipes (numpy, pandas), the package
# checks (dpkg-shlibdeps, lintian).
set -euo pipefail
packages=(
  cmake make g++ libgtest-dev googletest libbenchmark-dev libtinyxml2-dev nlohmann-json3-dev gnuplot-nox
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 tmux
  python3 python3-numpy python3-pandas
  dpkg-dev lintian
)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" > /dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
