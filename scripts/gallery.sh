#!/usr/bin/env bash
# Renders every example request and writes a thumbnail of each first page to docs/gallery/, the
# pictures the README opens with. Run after changing an example: bash scripts/gallery.sh
set -euo pipefail
binary=${1:-build/release/vlgen}
mkdir -p docs/gallery out
for request in examples/*.json; do
    name=$(basename "$request" .json)
    "$binary" --input "$request" --output "out/$name.pdf"
    pdftoppm -png -f 1 -l 1 -singlefile -scale-to 300 "out/$name.pdf" "docs/gallery/$name"
    echo "docs/gallery/$name.png"
done
