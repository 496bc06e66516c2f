#!/usr/bin/env bash
# Installs the Debian packages the build needs. Non-interactive; a second run does nothing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang clang-16 libclang-rt-16-dev
  # The sanitizer and fuzz builds' linker, and the symbolizer of their reports.
  lld-16 llvm-16
  zlib1g-dev libgoogle-glog-dev libboost-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-mixer-dev libcurl4-openssl-dev openssl python3
  # The windowed plug-in, and the display its tests draw on (a virtual X server, software GL),
  # and the X test extension's library that clicks in the sample projects' screenshot tests.
  libsdl2-dev libsdl2-image-dev libgl-dev libgl1-mesa-dri xvfb xauth libxtst6
  chromium
  # Comparisons of the benchmarks only: the Lua interpreter and RapidJSON's headers.
  lua5.4 rapidjson-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
