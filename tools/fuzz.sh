#!/usr/bin/env bash
# Fuzzes the readers of what a player sends, the record of a run and its BMP
# capture (tests/fuzz/record_fuzz.cpp), with libFuzzer under AddressSanitizer
# and UndefinedBehaviorSanitizer:
#
#   tools/fuzz.sh [-t SECONDS] [TREE]
#
# SECONDS: how long it fuzzes (default 20, as tools/test.sh runs it; give
# more by hand, e.g. -t 3600). TREE: the native Clang build tree to build the
# target in (default build/native-clang, configured with the native-clang
# preset if it is not there yet).
#
# It starts from the records kept in tests/records, and keeps what it finds new in TREE/fuzz/corpus for the next run. An input
# that crashes a reader or breaks what it promises is saved as
# TREE/fuzz/crash-* (or leak-*, timeout-*), and the script ends with exit
# code 1; replay it with TREE/tests/fuzz/record_fuzz FILE.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: tools/fuzz.sh [-t SECONDS] [TREE]"
}
seconds=20
tree=build/native-clang
while [ $# -gt 0 ]; do
    case $1 in
        -t)
            [ $# -ge 2 ] || { usage >&2; exit 2; }
            seconds=$2
            shift 2 ;;
        -h | --help) usage; exit 0 ;;
        -*) echo "fuzz.sh: unknown option '$1'" >&2; usage >&2; exit 2 ;;
        *) tree=$1; shift ;;
    esac
done
case $seconds in
    '' | *[!0-9]* | 0*) echo "fuzz.sh: -t needs a whole number of seconds from 1, not '$seconds'" >&2; exit 2 ;;
esac

if [ ! -f "$tree/CMakeCache.txt" ]; then
    echo "Configuring $tree (native-clang preset)"
    cmake --preset native-clang -B "$tree" >/dev/null
fi
echo "Building the fuzz target in $tree"
cmake --build "$tree" --target record_fuzz >/dev/null

# Each kept record alone, and with a capture after a NUL byte: a BMP of 2 x 2
# pixels, which its capture line is made to name, so that inputs stay small
# (and runs many) and still go through the whole replay.
work=$tree/fuzz
rm -rf "$work/seeds"
mkdir -p "$work/seeds" "$work/corpus"
small_bmp() {
    printf 'BMF\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x02\0\0\0\x02\0\0\0\x01\0\x18\0\0\0\0\0\x10\0\0\0'
    printf '\xc4\x0e\0\0\xc4\x0e\0\0\0\0\0\0\0\0\0\0'
    printf '\x28\xd2\x28\xa0\xbe\xfa\0\0\xaa\xf0\xaa\xb4\xaa\xfa\0\0'
}
small_bmp >"$work/seeds/capture"
for record in tests/records/*/*.txt; do
    name=$(basename "$(dirname "$record")")
    cp "$record" "$work/seeds/$name-record"
    { sed 's/^capture file [0-9]* x [0-9]* /capture file 2 x 2 /' "$record"; printf '\0'; small_bmp; } \
        >"$work/seeds/$name-record-and-capture"
done
echo "Fuzzing the record and capture readers for $seconds s from $(find "$work/seeds" -type f | wc -l) seeds" \
    "and $(find "$work/corpus" -type f | wc -l) inputs kept from earlier runs"

log=$work/fuzz.log
status=0
"$tree/tests/fuzz/record_fuzz" -max_total_time="$seconds" -dict=tests/fuzz/record.dict -max_len=20000 \
    -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" "$work/seeds" >"$log" 2>&1 || status=$?
# libFuzzer's lines of progress (a line at each power of two of runs), and its
# last words.
grep -E '^#[0-9]+' "$log" | tail -n 5 || true
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
if [ "$status" -ne 0 ]; then
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|artifact_prefix|Test unit written)' "$log" || tail -n 30 "$log"
    echo "fuzz.sh: the fuzz target found a fault after ${runs:-an unknown number of} runs: see $log"
    exit 1
fi
echo "Ran $runs inputs in $seconds s, and found no fault (whole output: $log)"
