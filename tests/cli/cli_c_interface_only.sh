#!/bin/sh
# The command-line tool reaches the library through its UTF-8 C interface
# only: of the symbols the shared library exports, the tool imports none but
# the xel_ functions (the library converts every text, the tool none).
#   cli_c_interface_only.sh TOOL LIBRARY
set -eu
tool=$1
library=$2
exported=$(mktemp)
imported=$(mktemp)
trap 'rm -f "$exported" "$imported"' EXIT
nm -D --defined-only "$library" | awk '{print $NF}' | sed 's/@.*//' | sort -u >"$exported"
nm -D --undefined-only "$tool" | awk '{print $NF}' | sed 's/@.*//' | sort -u >"$imported"
both=$(comm -12 "$exported" "$imported")
if [ -z "$both" ]; then
  echo "the tool imports nothing from $library" >&2
  exit 1
fi
others=$(printf '%s\n' "$both" | grep -v '^xel_' || true)
if [ -n "$others" ]; then
  echo "the tool calls the library outside its C interface:" >&2
  printf '%s\n' "$others" | c++filt >&2
  exit 1
fi
printf '%s\n' "$both" | wc -l | sed 's/$/ functions of the C interface used/'
