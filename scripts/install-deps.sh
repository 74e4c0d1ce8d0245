#!/usr/bin/env bash
# Installs the Debian packages payquill needs; quick when they are all there already.
# Usage: install-deps.sh [bench] [fuzz] [package]
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libqt6svg6 libpq-dev postgresql
      libsqlcipher-dev sqlcipher libxlsxwriter-dev libfreexl-dev fonts-liberation fonts-noto-core
      poppler-utils python3 python3-xlwt python3-openpyxl fontconfig dpkg-dev xdg-utils)
# For the tests: a print queue whose paper has margins (a private CUPS scheduler with cups-pdf).
pkgs+=(cups printer-driver-cups-pdf)
# The sheet reader program: liborcus reads .xlsx, .ods and .csv; libzip reads a package's sizes
# before it is unpacked.
pkgs+=(liborcus-dev libzip-dev)
# A dark desktop for the tests: qt6ct passes its colour scheme to the program.
pkgs+=(qt6ct)
for extra in "$@"; do
  case "$extra" in
    bench) pkgs+=(libbenchmark-dev) ;;
    fuzz) pkgs+=(clang libclang-rt-14-dev) ;;
    package) pkgs+=(lintian) ;;
    *) echo "unknown group: $extra" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
