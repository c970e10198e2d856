#!/usr/bin/env bash
# Fails when a source file differs from what the project's .clang-format makes of it; `make format`
# rewrites them.
set -euo pipefail
cd "$(dirname "$0")/.."
find src tests bench tools -name '*.h' -o -name '*.cpp' | sort | xargs clang-format --dry-run --Werror
