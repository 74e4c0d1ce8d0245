#!/usr/bin/env bash
# Builds the Debian package (build/package/payquill_VERSION_amd64.deb) and checks it with lintian.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
scripts/build.sh
rm -f build/package/payquill_*.deb
cpack -G DEB --config build/CPackConfig.cmake -B build/package
deb=$(ls build/package/payquill_*_amd64.deb)
# Errors fail the run; warnings are shown.
lintian --fail-on error --suppress-tags-from-file /dev/null "$deb"
echo "package: $deb"
