#!/bin/bash
# Set-up, build and run for a Debian 12 machine.
#   ./qinglan.sh run    installs what is missing, builds, and starts the program from build/dist/
#   ./qinglan.sh test   installs what is missing, builds, and runs every test (in CI, once more
#                       under AddressSanitizer and UndefinedBehaviorSanitizer, in build-sanitize/)
#   ./qinglan.sh package  installs what is missing, builds, and makes the Debian package in build/package/
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-qpa-plugins libqt6sql6-sqlite libsqlite3-dev qt6-multimedia-dev qt6-svg-dev
  libsodium-dev libzip-dev zlib1g-dev
  qt6-speech-dev libqt6texttospeech6 speech-dispatcher-espeak-ng
  qt6-declarative-dev  # its CMake files are what Qt6TextToSpeech's ask for (QmlIntegration)
  fonts-wqy-zenhei
  xvfb xauth xdotool
  dpkg-dev desktop-file-utils
)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

build() {
  local werror=OFF
  [ "${CI:-}" = "true" ] && werror=ON
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQINGLAN_WERROR="$werror"
  cmake --build build -j"$(nproc)"
}

case "${1:-}" in
  run)
    install_packages
    build
    cd build/dist
    exec ./qinglan
    ;;
  test)
    install_packages
    build
    (cd build && ctest --output-on-failure)
    # CI runs the suite once more on a build with AddressSanitizer and UndefinedBehaviorSanitizer.
    if [ "${CI:-}" = "true" ]; then
      cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQINGLAN_WERROR=ON \
        -DQINGLAN_SANITIZE=ON -DQINGLAN_BENCHMARKS=OFF
      cmake --build build-sanitize -j"$(nproc)"
      cd build-sanitize
      ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        exec ctest --output-on-failure
    fi
    ;;
  package)
    install_packages
    build
    rm -f build/package/qinglan_*.deb
    (cd build && cpack --config CPackConfig.cmake -B package)
    ls build/package/qinglan_*.deb
    ;;
  *)
    echo "usage: $0 run|test|package" >&2
    exit 2
    ;;
esac
