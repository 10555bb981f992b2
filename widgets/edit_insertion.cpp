/*
 * Finds which UTF-16 units an edit inserted, as a replacement of the prior selection or else from
 * the texts' common start and end, then walks the insert character by character, measuring each in
 * CP932 bytes. The byte limit and a line break stop the walk; characters without CP932 form are
 * skipped.
 */
#include "widgets/edit_insertion.h"

#include <algorithm>
#include <limits>

#include "system/cp932.h"

namespace marupo {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// UTF-16 units of the character that starts at `at`.
std::size_t CharacterUnits(std::u16string_view text, std::size_t at) {
    // A high surrogate followed by a low one is one character of two units; a lone surrogate
    // stands alone.
    return at + 1 < text.size() && IsHighSurrogate(text[at]) && IsLowSurrogate(text[at + 1]) ? 2 : 1;
}

// Bytes of a character in CP932, or no value where it has none.
std::optional<int> CharacterBytes(std::u16string_view character) {
    const std::string utf16le(reinterpret_cast<const char*>(character.data()), character.size() * 2);
    // There is no CP932 form when either conversion fails, from UTF-16 to UTF-8 or from UTF-8 to
    // CP932.
    const std::optional<std::string> utf8 = Utf16leToUtf8(utf16le);
    if (!utf8) return std::nullopt;
    const std::optional<AnsiString> bytes = TryToAnsi(*utf8);
    if (!bytes) return std::nullopt;
    return static_cast<int>(bytes->Length());
}

// What the text takes in the field: a character without CP932 form (a text that came in
// another way) counts as one byte.
int TextBytes(std::u16string_view text) {
    int bytes = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t units = CharacterUnits(text, i);
        bytes += CharacterBytes(text.substr(i, units)).value_or(1);
        i += units;
    }
    return bytes;
}

struct Kept {
    std::size_t prefix, suffix;  // lengths of the old text's start and end that stay
};

std::optional<Kept> InsertedAtTheSelection(std::u16string_view before, std::size_t start,
                                           std::size_t end, std::u16string_view after) {
    // An out-of-range selection is pulled into the old text, and an end before the start becomes
    // an empty selection.
    start = std::min(start, before.size());
    end = std::clamp(end, start, before.size());
    const std::size_t suffix = before.size() - end;
    // Before 'abcd' with [1,3) and after 'aXYd', 'a' and 'd' match, so prefix 1 and suffix 1 stay.
    if (after.size() < start + suffix || after.substr(0, start) != before.substr(0, start) ||
        after.substr(after.size() - suffix) != before.substr(end)) {
        return std::nullopt;
    }
    return Kept{start, suffix};
}

// The common start and end of the two texts, never splitting a surrogate pair.
Kept InsertedByDifference(std::u16string_view before, std::u16string_view after) {
    const std::size_t shorter = std::min(after.size(), before.size());
    std::size_t prefix = 0;
    while (prefix < shorter && after[prefix] == before[prefix]) ++prefix;
    // Backing off one unit counts a pair that differs only in its low half as inserted whole.
    if (prefix > 0 && IsHighSurrogate(after[prefix - 1])) --prefix;
    std::size_t suffix = 0;
    // The suffix only looks at what the prefix left of the shorter text, so the two never overlap.
    while (suffix < shorter - prefix &&
           after[after.size() - 1 - suffix] == before[before.size() - 1 - suffix]) {
        ++suffix;
    }
    if (suffix > 0 && IsLowSurrogate(after[after.size() - suffix])) --suffix;
    return {prefix, suffix};
}

}  // namespace

std::optional<KeptEdit> CutInsertion(std::u16string_view before, std::size_t selectionStart,
                                     std::size_t selectionEnd, std::u16string_view after,
                                     int maxBytes) {
    const Kept kept = InsertedAtTheSelection(before, selectionStart, selectionEnd, after)
                          .value_or(InsertedByDifference(before, after));
    const std::u16string_view start = after.substr(0, kept.prefix);
    const std::u16string_view end = after.substr(after.size() - kept.suffix);
    const std::u16string_view inserted =
        after.substr(kept.prefix, after.size() - kept.prefix - kept.suffix);
    // When the kept old text is already over the limit the budget goes below zero, and no inserted
    // character fits.
    int budget = maxBytes > 0 ? maxBytes - TextBytes(start) - TextBytes(end)
                              : std::numeric_limits<int>::max();
    std::u16string taken;
    for (std::size_t i = 0; i < inserted.size();) {
        const std::size_t units = CharacterUnits(inserted, i);
        const std::u16string_view character = inserted.substr(i, units);
        i += units;
        if (character[0] == u'\r' || character[0] == u'\n') break;
        const std::optional<int> bytes = CharacterBytes(character);
        if (!bytes) continue;
        // Stopping keeps a start of the insert: with 5 bytes left, 'あいう' keeps 'あい', at 2 bytes
        // each.
        if (*bytes > budget) break;
        budget -= *bytes;
        taken += character;
    }
    // Equal lengths mean nothing was left out, so the edit stands.
    if (taken.size() == inserted.size()) return std::nullopt;
    return KeptEdit{std::u16string(start) + taken + std::u16string(end), start.size() + taken.size()};
}

}  // namespace marupo
