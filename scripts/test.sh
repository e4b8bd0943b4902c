#!/bin/sh
# Installs what is missing, builds everything and runs every test headless,
# then builds and runs the same tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan; PV_NO_SANITIZE=1 skips that part).
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)"

[ "${PV_NO_SANITIZE:-0}" = 1 ] && exit 0
# Lightly optimised with line tables only: fast enough to build and run in CI,
# and still names file and line in a report.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DPV_SANITIZE=ON -DPV_BENCH=OFF >/dev/null
cmake --build build-asan -j"$(nproc)"
run_sanitized() {
    QT_QPA_PLATFORM=offscreen UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build-asan --output-on-failure "$@"
}
if ! run_sanitized -j"$(nproc)"; then
    # LeakSanitizer's own tracer now and then crashes as a process ends
    # ("Tracer caught signal 11"): no leak and no fault of the test. Then the
    # failed tests run once more; any other failure fails the run.
    grep -q "Tracer caught signal" build-asan/Testing/Temporary/LastTest.log || exit 1
    echo "LeakSanitizer's tracer crashed; running the failed tests once more"
    run_sanitized --rerun-failed
fi
