#!/bin/sh
# Installs what is missing, builds the program and starts it in run/, a
# working directory that holds the ticket template and the example data.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target platzverwaltung
mkdir -p run
[ -f run/EKarteLeer.jpg ] || cp assets/EKarteLeer.jpg run/
# The example data is copied once; the operator's own changes are kept.
[ -f run/Beispieldaten.csv ] || cp assets/Beispieldaten.csv run/
cd run
exec ../build/app/platzverwaltung
