#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan on) and runs
# each for SECONDS (default 20) from its seed corpus in fuzz/corpus. New inputs go
# to a scratch folder, so the tree is not changed; a crash leaves its input in
# build-fuzz/artifacts and fails the run.
#   ./tools/fuzz.sh            # 20 s each, as CI runs it
#   ./tools/fuzz.sh 3600       # a long run
#   ./tools/fuzz.sh 600 line_entry
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(number_form text_form number_format line_entry key_decoder)

./tools/install-deps.sh test
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHEARTHRECKONER_FUZZ=ON -DHEARTHRECKONER_WERROR=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz --target "${targets[@]/%/_fuzz}"

mkdir -p build-fuzz/artifacts
for t in "${targets[@]}"; do
  scratch=$(mktemp -d)
  echo "fuzzing $t for ${seconds}s"
  if ! ./build-fuzz/fuzz/"${t}"_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix=build-fuzz/artifacts/"$t"- -print_final_stats=0 "$scratch" fuzz/corpus/"$t" \
      >build-fuzz/"$t".log 2>&1; then
    rm -rf "$scratch"
    tail -n 40 build-fuzz/"$t".log
    echo "fuzz: $t found a fault (input in build-fuzz/artifacts)" >&2
    exit 1
  fi
  rm -rf "$scratch"
  grep -E '^#[0-9]+.*(DONE|pulse)' build-fuzz/"$t".log | tail -n 1 || true
done
echo "fuzz: ${#targets[@]} passed, 0 failed"
