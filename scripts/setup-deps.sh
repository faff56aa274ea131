#!/usr/bin/env bash
# Installs the Debian packages that are missing; quick when all are there.
# Usage: setup-deps.sh [build|test]
set -euo pipefail
what=${1:-test}

# fonts-wine: the comparison window's interface font where the system has none
# libf2c2-dev: blank-padded text routines of the block character file layer
# libxml2-utils: xmllint checks the XML dump of a node tree
build_pkgs=(cmake ninja-build g++ pkg-config qtbase5-dev qttools5-dev qttools5-dev-tools
            libqt5svg5-dev libqt5svg5 qt5-image-formats-plugins libgtest-dev googletest fonts-wine
            libf2c2-dev)
test_pkgs=(clang libclang-rt-14-dev libbenchmark-dev lmodern cm-super-minimal texlive-base fonts-dejavu-core
           python3 python3-fonttools t1utils ghostscript python3-fontforge fontforge-nox
           librsvg2-bin xvfb xauth imagemagick x11-utils tesseract-ocr fonts-lmodern
           libxml2-utils)

pkgs=("${build_pkgs[@]}")
[ "$what" = test ] && pkgs+=("${test_pkgs[@]}")

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=
[ "$(id -u)" -ne 0 ] && SUDO=sudo
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
