#!/bin/sh
# Builds the fuzz targets with clang, ASan and UBSan and runs each on a copy
# of the seed corpus. RUNS sets the executions per target (default 10 million;
# at 2,000 to 4,000 a second under the sanitizers that is about an hour per target
# on two cores); new inputs go to build-fuzz/corpus-*, not into the
# repository. Usage: sh fuzz/run.sh [datafile|import ...]
set -e
cd "$(dirname "$0")/.."
EXTRA_PACKAGES="clang-14 libclang-rt-14-dev" sh scripts/deps.sh
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" -DPV_FUZZ=ON -DPV_SANITIZE=ON -DPV_BENCH=OFF >/dev/null
targets="${*:-datafile import}"
for t in $targets; do
    cmake --build build-fuzz -j"$(nproc)" --target "fuzz_$t"
done
for t in $targets; do
    mkdir -p "build-fuzz/corpus-$t"
    cp -n fuzz/corpus/"$t"/* "build-fuzz/corpus-$t/" 2>/dev/null || true
    # With -jobs the fuzzer writes its report to fuzz-0.log in build-fuzz.
    (cd build-fuzz && if UBSAN_OPTIONS=print_stacktrace=1 "fuzz/fuzz_$t" -runs="${RUNS:-10000000}" \
        -max_len=65536 -timeout=10 -rss_limit_mb=2048 -jobs=1 -workers=1 -print_final_stats=1 \
        -artifact_prefix="crash-$t-" "corpus-$t"; then s=0; else s=$?; fi
     tail -n 15 fuzz-0.log; exit $s)
done
