#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace marupo {

// What an edit field keeps of an edit, in the UTF-16 that both toolkits' fields hold.
struct KeptEdit {
    std::u16string text;  // the field's text after the edit, cut
    std::size_t cursor;   // where the cursor stands: after what was kept of the insert
};

// Cuts what an edit inserted to what the field can take: characters without CP932 form are
// left out and the ones after them kept, the insert stops at a line break, and the rest is
// kept while it fits in maxBytes (0: no limit) beside what stays of the old text. The edit
// replaced the selection [selectionStart, selectionEnd) of `before` (or inserted at the
// cursor, an empty selection) to make `after`; where `after` is no such edit (an undo, a
// move within the field), what stands between the common start and end of the two texts
// counts as inserted. No value where the edit stands as it is.
std::optional<KeptEdit> CutInsertion(std::u16string_view before, std::size_t selectionStart,
                                     std::size_t selectionEnd, std::u16string_view after,
                                     int maxBytes);

}  // namespace marupo
