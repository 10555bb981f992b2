#!/bin/sh
# The messages' catalogs are complete: po/marupo.pot holds exactly the messages that the code
# marks, and each language's catalog gives every one of them, none fuzzy, in a file that
# msgfmt checks. Prints what is missing; fails where anything is.
#   sh tests/check_catalogs.sh [source folder]
set -eu
cd "${1:-$(dirname "$0")/..}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sh po/collect.sh >"$work/marupo.pot"
if ! cmp -s "$work/marupo.pot" po/marupo.pot; then
    echo "po/marupo.pot is not the code's messages; collect them again:" >&2
    echo "  sh po/collect.sh > po/marupo.pot && msgmerge --update --no-fuzzy-matching po/ja.po po/marupo.pot" >&2
    diff "$work/marupo.pot" po/marupo.pot >&2 || true
    exit 1
fi
for catalog in po/*.po; do
    msgfmt --check --output-file=/dev/null "$catalog"
    # Every message of the template translated, none fuzzy; and nothing the code no longer has.
    msgcmp "$catalog" po/marupo.pot
    if [ -n "$(msgattrib --only-obsolete --no-wrap "$catalog" 2>/dev/null | grep '^#~')" ]; then
        echo "$catalog keeps messages that the code no longer has" >&2
        exit 1
    fi
done
