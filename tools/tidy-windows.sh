#!/usr/bin/env bash
# Runs clang-tidy (through tools/tidy.py, which keeps what it found for a
# file until something the file depends on changes) over the Windows build's
# own sources, the Win32 code and the portable code as Windows sees it (a
# 32-bit long, wide characters of 16 bits):
#
#   tools/tidy-windows.sh [-j N] BUILD_DIR [--except OTHER_BUILD_DIR] [--skip-tests]
#
# BUILD_DIR is a built mingw-w64 cross build (the windows preset). Its
# compile_commands.json has GCC's command lines: Clang takes them with the
# mingw-w64 target, and the GCC-only warning flags are passed over. Clang does
# not find mingw-w64's libstdc++ by itself when its folder is named after the
# thread model (12-posix), so its folders are given, as the cross compiler
# lists them. GoogleTest's sources and the resource file are not checked.
# -j N: N clang-tidy processes at once (default: every core). --except and
# --skip-tests are tools/tidy.py's.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: $0 [-j N] BUILD_DIR [--except OTHER_BUILD_DIR] [--skip-tests]" >&2
    exit 2
}
jobs=(-j "$(nproc)")
case ${1:-} in
    -j) [ $# -ge 2 ] || usage; jobs=(-j "$2"); shift 2 ;;
    -j*) jobs=(-j "${1#-j}"); shift ;;
esac
[ $# -ge 1 ] || usage
build=$1
shift
compiler=$(jq -r '[.[] | select(.file | endswith(".cpp"))][0].command | split(" ")[0]' "$build/compile_commands.json")

extra=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-Wno-unknown-warning-option)
while read -r folder; do
    case $folder in
        */include/c++*) extra+=("--extra-arg=-isystem$(realpath "$folder")") ;;
    esac
done < <("$compiler" -E -x c++ -v - </dev/null 2>&1 | sed -n '/#include <...> search starts here:/,/End of search list/p')

exec tools/tidy.py "$build" "${jobs[@]}" "${extra[@]}" "$@"
