// A profile file's bytes in the page's storage (localStorage), an item by the file's name,
// its bytes each a character from U+0000 to U+00FF: the same file that marupo.exe reads.
#include <emscripten.h>

#include <cstdlib>

#include "system/profile_store.h"

namespace marupo {
namespace {

// The item's bytes at *bytes and their count; -1 where there is no such item, -2 where the
// page may not read its storage (a browser that keeps none for pages opened from a folder,
// or whose user turned it off).
EM_JS(int, StoredItem, (const char* name, char** bytes), {
    let text;
    try {
        text = window.localStorage.getItem(UTF8ToString(name));
    } catch (e) {
        return -2;
    }
    if (text === null) return -1;
    const at = _malloc(text.length + 1);
    for (let i = 0; i < text.length; ++i) HEAPU8[at + i] = text.charCodeAt(i) & 255;
    HEAPU32[bytes >> 2] = at;
    return text.length;
});

// 0 where the item now holds the bytes; else the storage refused them (full, or none).
EM_JS(int, StoreItem, (const char* name, const char* bytes, int length), {
    let text = "";
    for (let i = 0; i < length; i += 4096)
        text += String.fromCharCode.apply(null, HEAPU8.subarray(bytes + i, bytes + Math.min(i + 4096, length)));
    try {
        window.localStorage.setItem(UTF8ToString(name), text);
        return 0;
    } catch (e) {
        return 1;
    }
});

}  // namespace

std::optional<std::string> ReadStoredProfile(const std::string& path) {
    char* bytes = nullptr;
    const int length = StoredItem(path.c_str(), &bytes);
    if (length == -1) return std::string();
    if (length < 0) return std::nullopt;
    std::string contents(bytes, static_cast<std::size_t>(length));
    std::free(bytes);
    return contents;
}

bool MayReplaceStoredProfile(const std::string&) { return true; }

bool ReplaceStoredProfile(const std::string& path, std::string_view bytes) {
    return StoreItem(path.c_str(), bytes.data(), static_cast<int>(bytes.size())) == 0;
}

}  // namespace marupo
