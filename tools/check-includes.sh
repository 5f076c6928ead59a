#!/usr/bin/env bash
# Checks that every include of the project's own headers points down the
# floors, as tools/floors.txt lists what each folder may include from:
#
#   tools/check-includes.sh [FILE...]
#
# Without files, it reads every tracked C++ source and header and any new one
# not ignored. An include is looked for beside the file first, then from the
# top of the tree. A portable floor includes no system header ending in .h
# (windows.h and its kind) either. Prints each include against the layering
# as FILE:LINE: and fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# The folders each floor may include from, itself first.
declare -A may_include=()
portable=" "
while read -r folder built allowed; do
    case $folder in '' | '#'*) continue ;; esac
    may_include[$folder]=$allowed
    [ "$built" != portable ] || portable+="$folder "
done <tools/floors.txt

if [ $# -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
fi

bad=0
for file in "${files[@]}"; do
    floor=${file%%/*}
    allowed=${may_include[$floor]:-}
    if [ -z "$allowed" ]; then
        continue
    fi
    while IFS=: read -r line text; do
        if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
            target=${BASH_REMATCH[1]}
            # Found beside the file first, as the compiler does, then from the
            # top of the tree.
            if [ -f "$(dirname "$file")/$target" ]; then
                resolved=$(realpath -m --relative-to=. "$(dirname "$file")/$target")
            else
                resolved=$target
            fi
            target_floor=${resolved%%/*}
            if [ "$target_floor" = "$resolved" ] || [[ " $allowed " != *" $target_floor "* ]]; then
                echo "$file:$line: $floor/ may not include \"$target\" (it may include from: $allowed)"
                bad=1
            fi
        elif [[ $portable == *" $floor "* && $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+\.h)\> ]]; then
            echo "$file:$line: $floor/ is portable C++ and may not include <${BASH_REMATCH[1]}>"
            bad=1
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done
exit $bad
