#!/usr/bin/env bash
# Checks the include directions between the layers (scripts/check_layers.py, one pass over the
# tree; the order and its known exceptions are in scripts/layers.txt).
# Usage: scripts/check-layers.sh [ROOT]   (ROOT defaults to this tree; tests point it elsewhere)
exec python3 "$(dirname "$0")/check_layers.py" "$@"
