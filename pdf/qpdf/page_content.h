#pragma once

// What a page's content leaves open at its end. A drawing appended to the page runs in the
// state the page's content ends in, so the stamp's own drawing first closes what is open.
#include <string>
#include <string_view>

namespace marupo {

struct ContentEnding {
    // The content ends inside a string, an array, a dictionary or an inline image, where
    // whatever follows would be read as part of it.
    bool unfinished = false;
    // The most graphics states it restores beyond those it saved, at any point: that many
    // more saves must come before it for its restores to stay its own.
    int overRestored = 0;
    int depth = 0;        // its saves less its restores, at its end
    bool inText = false;  // a BT without its ET
    int marked = 0;       // marked content begun and not ended (BMC, BDC)
    bool inPath = false;  // a path begun and neither painted nor ended (n)
};

// The content stream's tokens read as a reader reads them, by qpdf's tokenizer.
ContentEnding ContentEndingOf(std::string_view content);

// What goes before the page's content (saves) and after it (the closing of what it left
// open, back to the state before the saves), so that a drawing after them starts from the
// page's initial state.
std::string ContentPrefix(const ContentEnding& ending);
std::string ContentClosing(const ContentEnding& ending);

}  // namespace marupo
