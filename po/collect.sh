#!/bin/sh
# Prints the messages that the code marks Tr("...") or TrLater("..."), as GNU gettext's template: what
# po/marupo.pot holds. To take new messages in:
#   sh po/collect.sh > po/marupo.pot && msgmerge --update --no-fuzzy-matching po/ja.po po/marupo.pot
# then give each new entry of po/ja.po its Japanese.
set -eu
cd "$(dirname "$0")/.."
files=$(grep -rlE --include='*.cpp' --include='*.h' 'Tr(Later)?\("' cli graphics pdf settings stamp system ui widgets |
    grep -v '^system/messages\.h$' | LC_ALL=C sort)
# xgettext warns of every message that is not ASCII, as several of ours are on purpose:
# its words are shown only where it fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# shellcheck disable=SC2086
if ! xgettext --keyword=Tr --keyword=TrLater --from-code=UTF-8 --language=C++ --package-name=marupo \
    --msgid-bugs-address=marupo --no-location --sort-output -o - $files 2>"$log" |
    grep -v '^"POT-Creation-Date: '; then
    cat "$log" >&2
    exit 1
fi
