#!/usr/bin/env bash
# Checks the tests of a configured and built tree before they run:
#
#   tools/check-tests.sh BUILD_DIR [--names]
#
#   - every ctest test has a TIMEOUT, so a test that hangs fails on its own
#     instead of holding up the whole run;
#   - with --names (native builds, whose test programs run here): no test
#     program (the GoogleTest programs, not the shell scripts) prints a
#     case of a parameterised test as its bytes. GoogleTest prints a
#     parameter it knows nothing about as "N-byte object <..>", with padding
#     and pointers in it, and ctest takes that print into the test's name,
#     which then changes from build to build. A PrintTo for the
#     parameter type, or a name generator and a PrintTo, give it a name.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ] || { [ $# -eq 2 ] && [ "$2" != --names ]; }; then
    echo "usage: $0 BUILD_DIR [--names]" >&2
    exit 2
fi
build=$1

tests=$(ctest --test-dir "$build" --show-only=json-v1)
failed=0

without_timeout=$(jq -r '.tests[] | select(all(.properties[]?; .name != "TIMEOUT")) | .name' <<<"$tests")
if [ -n "$without_timeout" ]; then
    echo "Tests without a TIMEOUT (cornerbot_add_test gives one; add_test needs set_tests_properties):"
    sed 's/^/    /' <<<"$without_timeout"
    failed=1
fi

if [ $# -eq 2 ]; then
    while read -r program; do
        # The listing: a "Suite." line, then its cases indented, each with
        # its parameter's print after a "#".
        dumps=$("$program" --gtest_list_tests |
            awk '/^[^ ]/ { suite = $1; next }
                 /GetParam\(\) = [0-9]+-byte object </ { print "    " suite $1 }')
        if [ -n "$dumps" ]; then
            echo "$program names cases by their bytes (give the parameter type a PrintTo):"
            echo "$dumps"
            failed=1
        fi
    done < <(jq -r '.tests[].command[0] | select(endswith(".sh") | not)' <<<"$tests" | sort -u)
fi

exit $failed
