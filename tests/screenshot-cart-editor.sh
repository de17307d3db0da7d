#!/usr/bin/env bash
# Saves pictures of the cart editor window (a cart with pictures on both detail tabs, with all
# groups shown, with the descriptions hidden and with the timing buttons hidden; the Other page's
# timing and loop tabs; a cart without pictures; a standalone file window) into a folder (default:
# cart-editor/), drawn offscreen on a temporary data root.   bash tests/screenshot-cart-editor.sh [folder]     (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=${1:-cart-editor}
PROGRAM="$BUILD_DIR/bin/cart_editor_test_cart_editor_shots"
[ -x "$PROGRAM" ] || { echo "missing $PROGRAM: build first (bash scripts/build.sh)" >&2; exit 2; }
mkdir -p "$OUT"
BREAKFILL_SHOT_DIR="$(cd "$OUT" && pwd)" QT_QPA_PLATFORM=offscreen "$PROGRAM" --gtest_filter='*PicturesOfTheCartEditor*' | grep '^saved '
