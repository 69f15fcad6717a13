#!/bin/sh
# SPDX-License-Identifier: MIT
#
# Takes out of a prefix what the suite's installs put there: the files that
# cmake --install (of the host and of the DOS build) and the game ports'
# install.sh listed in the prefix's share/vsuite/manifests, then the
# suite's folders left empty. Files made since, and settings files an
# install wrote that have changed since (the menu or the control panel
# rewrote them), stay, and so do their folders.
#
#   tools/uninstall.sh [--prefix DIR] [--cache]
#
# --prefix  the prefix to clean (default ~/.local)
# --cache   also remove the ports' sources and builds in
#           ${XDG_CACHE_HOME:-~/.cache}/vsuite
set -eu
prefix="$HOME/.local"
cache=no

fail() {
    echo "uninstall: $*" >&2
    exit 1
}

while [ $# -gt 0 ]; do
    case "$1" in
        --prefix) [ $# -ge 2 ] || fail "--prefix needs a folder"; prefix=$2; shift 2 ;;
        --cache) cache=yes; shift ;;
        -h | --help) sed -n '4,/^set -eu/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//'; exit 0 ;;
        *) fail "unknown option '$1' (see --help)" ;;
    esac
done

# The paths below the prefix, relative to it, that lie in a folder of the
# suite's own (named vsuite): folders deepest first, then what else is there.
suite_paths() { # find's tests
    find "$prefix" -depth -mindepth 1 "$@" 2>/dev/null | while IFS= read -r path; do
        case "/${path#"$prefix"/}/" in */vsuite/*) echo "$path" ;; esac
    done
}

# Whether FILE is a settings file that SUMS recorded as an install wrote it
# and that no longer is so: the player's since, to be kept.
changed_since() { # sums, file
    [ -f "$1" ] || return 1
    recorded=$(awk -v file="$2" 'substr($0, 67) == file { print substr($0, 1, 64) }' "$1")
    [ -n "$recorded" ] || return 1
    now=$(cd "$prefix" && sha256sum -- "$2" | cut -c1-64)
    [ "$now" != "$recorded" ]
}

manifests="$prefix/share/vsuite/manifests"
if [ -d "$manifests" ]; then
    removed=0
    for manifest in "$manifests"/*.txt; do
        [ -f "$manifest" ] || continue
        sums="${manifest%.txt}.sha256"
        while IFS= read -r file; do
            case "$file" in "" | /* | ../* | */../*) continue ;; esac
            if [ -f "$prefix/$file" ] || [ -L "$prefix/$file" ]; then
                changed_since "$sums" "$file" && continue
                rm -f "$prefix/$file"
                removed=$((removed + 1))
            fi
        done <"$manifest"
        rm -f "$manifest" "$sums"
    done
    # The suite's folders left empty go; the prefix's shared ones stay.
    suite_paths -type d | while IFS= read -r folder; do rmdir "$folder" 2>/dev/null || true; done
    echo "removed $removed files from $prefix"
    left=$(suite_paths ! -type d)
    [ -z "$left" ] || printf '%s\n%s\n' "kept, as no install put them there:" "$left"
elif [ "$cache" = no ]; then
    fail "nothing of the suite is installed in $prefix (no $manifests)"
fi

if [ "$cache" = yes ]; then
    cache_dir="${XDG_CACHE_HOME:-$HOME/.cache}/vsuite"
    if [ -d "$cache_dir" ]; then
        rm -rf "$cache_dir"
        echo "removed $cache_dir"
    fi
fi
