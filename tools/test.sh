#!/usr/bin/env bash
# Installs what the build and the tests need (Debian), builds from scratch and
# runs every test twice: a normal build, then one with ASan and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
for p in cmake g++ make libgtest-dev libvterm-dev nlohmann-json3-dev chromium-headless-shell tmux clang lld binkd crashmail; do
  dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
done
if (( ${#need[@]} )); then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${need[@]}"
  # The binkd package starts a mailer on every interface; the tests run their
  # own on the loopback only.
  if [[ " ${need[*]} " == *" binkd "* ]]; then
    $SUDO systemctl disable --now binkd.service >/dev/null 2>&1 || $SUDO service binkd stop >/dev/null 2>&1 || true
  fi
fi
# libFuzzer's run time comes with clang's compiler-rt package (recommended, not required, by clang).
if [ ! -f "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)" ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
fi

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLIN_TESTS=ON -DVORLIN_BENCH=ON -DVORLIN_WERROR=ON
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j2)

if [ "${VORLIN_SKIP_SANITIZE:-0}" != 1 ]; then
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVORLIN_SANITIZE=ON -DVORLIN_TESTS=ON -DVORLIN_BENCH=OFF -DVORLIN_WERROR=ON
  cmake --build build-sanitize -j"$jobs"
  (cd build-sanitize && ctest --output-on-failure -j2)
fi
# A short run of every fuzz target (fuzz/, README "Fuzzing" for longer runs).
if [ "${VORLIN_SKIP_FUZZ:-0}" != 1 ]; then
  bash tools/fuzz.sh "${VORLIN_FUZZ_SECONDS:-12}"
fi
echo "all tests passed"
