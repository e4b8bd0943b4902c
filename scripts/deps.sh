#!/bin/sh
# Installs what the build and the tests need, only when something is missing.
# Works as root, or for a normal user through sudo.
set -e
# The fonts are the program's own faces, asked for by name: DejaVu Sans for
# the window, the printed plan and the door list (Liberation Sans if DejaVu
# is missing), Liberation Sans for the tickets (Arial's widths) and
# Liberation Mono for the seat list and the booking figures on Verwaltung.
# libqrencode draws the code on every ticket; zbarimg reads them back in a test.
# dpkg-dev and file: the Debian package is built by CPack (scripts/package.sh
# and its test), which asks dpkg-shlibdeps for the libraries the program needs.
# PostgreSQL keeps the concert database of several desks; the tests run a server of their own.
PACKAGES="cmake make g++ qt6-base-dev qt6-translations-l10n libgl-dev fonts-dejavu-core fonts-liberation poppler-utils libqrencode-dev zbar-tools pkg-config dpkg-dev file postgresql libqt6sql6-psql libpq-dev $EXTRA_PACKAGES"
# Extra for scripts/bench.sh only (it sets WITH_BENCH=1): Google Benchmark.
[ -n "$WITH_BENCH" ] && PACKAGES="$PACKAGES libbenchmark-dev"
# Extra for scripts/package.sh only (it sets WITH_PACKAGE=1): the checkers
# the package has to satisfy. The test command uses them when they are there.
[ -n "$WITH_PACKAGE" ] && PACKAGES="$PACKAGES lintian desktop-file-utils appstream"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
echo "Installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
