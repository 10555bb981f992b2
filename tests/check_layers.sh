#!/bin/sh
# The layers' include rule, checked over the sources: an include points down the layers or
# stays in its own folder, never up or sideways; and only a backend folder (posix/, win32/,
# freetype/, gdi/, qt/, web/, pdf's qpdf/) includes a toolkit's, the system's or a library's
# header, or a backend's header. Prints each include that breaks it; fails where there is one.
#   sh tests/check_layers.sh [source folder]
set -eu
cd "${1:-$(dirname "$0")/..}"

# What each layer may include besides itself.
below() {
    case $1 in
    system) echo "" ;;
    graphics) echo "system" ;;
    widgets) echo "system graphics" ;;
    stamp) echo "system graphics" ;;
    settings) echo "system graphics stamp" ;;
    pdf) echo "system graphics" ;;
    ui) echo "system graphics widgets stamp settings" ;;
    cli) echo "system graphics stamp settings pdf" ;;
    web) echo "system graphics widgets stamp settings pdf ui" ;;
    esac
}
is_backend() {
    case $1 in
    system/posix/* | system/win32/* | graphics/freetype/* | graphics/gdi/* | widgets/qt/* | \
        widgets/win32/* | pdf/qpdf/* | pdf/posix/* | pdf/win32/* | system/web/* | \
        graphics/web/* | widgets/web/*) return 0 ;;
    esac
    return 1
}
# Headers that belong to a toolkit, the system or a library that only a backend stands on.
foreign='^#include <(Q[A-Za-z]*|qpdf/|windows\.h|win[a-z]*\.h|shlobj|shellapi|commctrl|objbase|unistd\.h|fcntl\.h|sys/|dlfcn\.h|iconv\.h|langinfo\.h|pwd\.h|ft2build\.h|freetype/|png\.h|fontconfig/|xcb/|emscripten)'
backend_header='^#include "[a-z]+/(posix|win32|freetype|gdi|qt|qpdf|web)/'

broken=$(mktemp)
trap 'rm -f "$broken"' EXIT
for layer in system graphics widgets stamp settings pdf ui cli web; do
    allowed="$layer $(below "$layer")"
    for file in $(find "$layer" -name '*.cpp' -o -name '*.h' | sort); do
        grep -n '^#include "' "$file" | while IFS= read -r line; do
            target=$(echo "$line" | sed -n 's/^[0-9]*:#include "\([a-z]*\)\/.*/\1/p')
            [ -n "$target" ] || continue
            case " $allowed " in
            *" $target "*) ;;
            *) echo "$file:$line: $layer may not include $target" ;;
            esac
        done
        if ! is_backend "$file"; then
            grep -nE "$foreign|$backend_header" "$file" | sed "s|^|$file:|; s|\$|: only a backend includes this|" || true
        fi
    done
done >"$broken"
if [ -s "$broken" ]; then
    cat "$broken"
    exit 1
fi
echo "every include points down the layers, and only the backends include their toolkits"
