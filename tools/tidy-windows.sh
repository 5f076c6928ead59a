#!/usr/bin/env bash
# Runs clang-tidy over the Windows build's own sources, the Win32 code and the
# portable code as Windows sees it (a 32-bit long, wide characters of 16 bits):
#
#   tools/tidy-windows.sh BUILD_DIR
#
# BUILD_DIR is a configured mingw-w64 cross build (the windows preset). Its
# compile_commands.json has GCC's command lines: Clang takes them with the
# mingw-w64 target, and the GCC-only warning flags are passed over. Clang does
# not find mingw-w64's libstdc++ by itself when its folder is named after the
# thread model (12-posix), so its folders are given, as the cross compiler
# lists them. GoogleTest's sources and the resource file are not checked.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build=$1
compiler=$(jq -r '[.[] | select(.file | endswith(".cpp"))][0].command | split(" ")[0]' "$build/compile_commands.json")

extra=(-extra-arg=--target=x86_64-w64-mingw32 -extra-arg=-Wno-unknown-warning-option)
while read -r folder; do
    case $folder in
        */include/c++*) extra+=("-extra-arg=-isystem$(realpath "$folder")") ;;
    esac
done < <("$compiler" -E -x c++ -v - </dev/null 2>&1 | sed -n '/#include <...> search starts here:/,/End of search list/p')

run-clang-tidy -p "$build" -j "$(nproc)" -quiet "${extra[@]}" \
    "^$PWD/(app|platform|play|search|tests|tools|vision|win32)/.*\.cpp$" 2>&1 |
    { grep -v ' warnings generated\.$' || true; }
