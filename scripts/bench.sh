#!/bin/sh
# Builds the benchmark program in Release (in build-bench/) and runs all of
# it: every figure beside its floor, timed in the same run, then the peak
# memory. Prints the table; Google Benchmark's own report goes to
# build-bench/bench-details.txt. Options are passed on to the program
# (e.g. --benchmark_repetitions=9). With --save as the first option the
# table also replaces the latest run in docs/benchmarks.md.
set -e
cd "$(dirname "$0")/.."
save=""
if [ "$1" = "--save" ]; then save=1; shift; fi
WITH_BENCH=1 sh scripts/deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPV_BENCH=ON >/dev/null
cmake --build build-bench -j2 --target pv_bench pv_bench_desks
QT_QPA_PLATFORM=offscreen build-bench/bench/pv_bench "$@" >build-bench/bench-table.md 2>build-bench/bench-details.txt
# Two desks on one database, against a server of the benchmark's own.
printf '\n' >>build-bench/bench-table.md
build-bench/bench/pv_bench_desks >>build-bench/bench-table.md 2>>build-bench/bench-details.txt
cat build-bench/bench-table.md
if [ -n "$save" ]; then
    # Everything up to the marker line stays; the table after it is replaced.
    marker='<!-- latest run -->'
    sed "/^$marker\$/q" docs/benchmarks.md >build-bench/benchmarks.md
    printf '\n' >>build-bench/benchmarks.md
    cat build-bench/bench-table.md >>build-bench/benchmarks.md
    cp build-bench/benchmarks.md docs/benchmarks.md
    echo "docs/benchmarks.md updated"
fi
