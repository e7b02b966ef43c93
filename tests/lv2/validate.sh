#!/bin/sh
# lv2_validate <files>: fails on any error, whatever its exit status says.
validate=$1
shift
report=$("$validate" "$@" 2>&1) || { echo "$report"; exit 1; }
echo "$report"
echo "$report" | grep -q "^Found 0 errors" || exit 1
echo "$report" | grep -q "^warning" && exit 1
exit 0
