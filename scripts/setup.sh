#!/usr/bin/env bash
# Installs what building, running and testing ZUNA-ORVEL needs; does nothing when all of it is already there.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev libexpat1-dev
    juce-modules-source juce-modules-source-data
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth imagemagick x11-utils xdotool openbox fonts-dejavu-core
    ardour
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    if ! $SUDO apt-get update -qq || ! DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
        echo "setup: could not install: ${missing[*]} (needs apt-get as root and Debian's package registry)" >&2
        exit 1
    fi
fi
