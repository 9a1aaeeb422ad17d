#!/usr/bin/env bash
# Fails, naming each file, when a tracked C++ file is not as clang-format leaves it;
# "check-format.sh --fix" formats those files in place instead.
# The version is pinned to the one scripts/setup.sh installs: another version formats some
# constructs differently. Headers are formatted as C++ by name: from a header that names
# UIImage, clang-format would guess Objective-C and format it by other rules.
set -euo pipefail
cd "$(dirname "$0")/.."
export format=clang-format-14
if ! command -v "$format" >/dev/null 2>&1; then
    echo "error: $format is missing (scripts/setup.sh installs it)" >&2
    exit 1
fi
export fix=0
[ "${1:-}" = "--fix" ] && fix=1

check_one() {
    local file=$1 as=$1
    [[ $file == *.h ]] && as=${file%.h}.hpp
    if "$format" --style=file --assume-filename="$as" <"$file" | cmp -s - "$file"; then
        return 0
    fi
    if [ "$fix" = 1 ]; then
        "$format" --style=file --assume-filename="$as" <"$file" >"$file.formatted"
        mv "$file.formatted" "$file"
        echo "formatted: $file"
        return 0
    fi
    echo "not formatted: $file (scripts/check-format.sh --fix formats it)" >&2
    return 1
}
export -f check_one
if ! git ls-files -z --cached --others --exclude-standard '*.cpp' '*.h' | xargs -0 -n 1 -P 4 bash -c 'check_one "$0"'; then
    exit 1
fi
