#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that are not there yet of one of two sets:
#   build  what building the four commands needs: CMake, g++, Eigen, libmatio and HDF5 (for
#          MATLAB files), nlohmann-json (sdof_frf_plot reads run descriptions with it);
#   test   that and what the tests need: GoogleTest, Google Benchmark, tinyxml2 to
#          read pictures back, gnuplot, clang's libFuzzer,
#          mingw-w64 and Wine for the Windows programs (tmux for their console keys; Wine's
#          preloader, which reserves the addresses Wine needs before anything else is mapped:
#          without it about one start in 3,000 failed, "failed to map the shared user data"),
#          numpy and pandas for the loading recipes, dpkg-shlibdeps and lintian for the packages.
set -euo pipefail
build_packages=(cmake make g++ libeigen3-dev libmatio-dev libhdf5-dev nlohmann-json3-dev)
test_packages=(
  libgtest-dev googletest libbenchmark-dev libtinyxml2-dev gnuplot-nox
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 wine64-preloader tmux
  python3 python3-numpy python3-pandas
  dpkg-dev lintian
)
case "${1:-test}" in
  build) packages=("${build_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 build|test" >&2; exit 2 ;;
esac
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" > /dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
