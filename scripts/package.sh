#!/bin/sh
# Builds the Debian package build-package/platzverwaltung_<version>_amd64.deb
# (CPack, from the install rules in packaging/), then checks it: lintian with
# no error and no warning, the desktop entry and the AppStream description.
# Install it with: apt-get install ./build-package/platzverwaltung_*_amd64.deb
set -e
cd "$(dirname "$0")/.."
WITH_PACKAGE=1 sh scripts/deps.sh
# Files and folders the build makes are packaged with the modes Debian wants
# whatever the caller's umask.
umask 022
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DPV_BENCH=OFF >/dev/null
# Only what goes into the package; the tests are built by scripts/test.sh.
cmake --build build-package -j"$(nproc)" --target platzverwaltung pv_package_docs
rm -f build-package/platzverwaltung_*.deb
(cd build-package && cpack -G DEB >/dev/null)
deb=$(ls build-package/platzverwaltung_*_amd64.deb)

id=de.auenkapelle.Platzverwaltung
check=build-package/check
rm -rf "$check"
mkdir -p "$check"
dpkg-deb -x "$deb" "$check"
desktop-file-validate "$check/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$check/usr/share/metainfo/$id.metainfo.xml"
echo "lintian:"
lintian --display-info --tag-display-limit 0 "$deb" | tee build-package/lintian.txt
if grep -q '^[EW]: ' build-package/lintian.txt; then
    echo "lintian reports errors or warnings" >&2
    exit 1
fi
echo "$deb: $(stat -c %s "$deb") bytes"
