/*
 * Runs qpdf's tokenizer over a page's content stream to learn what that content leaves open at its
 * end: unbalanced q and Q, a text object, marked-content sections, a path not yet painted, and a
 * token cut off by the end. ContentEndingOf does the scan. ContentPrefix and ContentClosing turn
 * the resulting ContentEnding into text to place before and after the content, so that anything
 * added after it starts with those states closed.
 */
#include "pdf/qpdf/page_content.h"

#include <algorithm>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFTokenizer.hh>

namespace marupo {
namespace {

// True only where op is exactly one of ops; it is not a prefix test.
bool Begins(const std::string& op, std::initializer_list<const char*> ops) {
    return std::any_of(ops.begin(), ops.end(), [&](const char* o) { return op == o; });
}

}  // namespace

ContentEnding ContentEndingOf(std::string_view content) {
    Buffer buffer(reinterpret_cast<unsigned char*>(const_cast<char*>(content.data())),
                  content.size());
    const auto input = std::make_shared<BufferInputSource>("page content", &buffer);
    QPDFTokenizer tokenizer;
    tokenizer.allowEOF();
    ContentEnding ending;
    int nesting = 0;  // arrays and dictionaries open
    for (;;) {
        const QPDFTokenizer::Token token = tokenizer.readToken(input, "page content", true);
        switch (token.getType()) {
            case QPDFTokenizer::tt_eof:
                // An array or dictionary still open at the end also leaves the content unfinished.
                ending.unfinished = ending.unfinished || nesting > 0;
                return ending;
            case QPDFTokenizer::tt_bad:
                // A token cut off by the end of the content is what the next one would
                // continue; a bad token before more content is passed over, as readers do.
                ending.unfinished = input->tell() >= static_cast<qpdf_offset_t>(content.size());
                continue;
            case QPDFTokenizer::tt_array_open:
            case QPDFTokenizer::tt_dict_open:
                ++nesting;
                break;
            case QPDFTokenizer::tt_array_close:
            case QPDFTokenizer::tt_dict_close:
                // Clamped at zero, so stray closers do not cancel later openers.
                nesting = std::max(0, nesting - 1);
                break;
            case QPDFTokenizer::tt_word: {
                const std::string& op = token.getValue();
                if (op == "q") {
                    ++ending.depth;
                } else if (op == "Q") {
                    --ending.depth;
                    // Keeps how far below the starting level the content ever popped. For "Q Q q",
                    // depth goes -1, -2, -1, so overRestored ends at 2.
                    ending.overRestored = std::max(ending.overRestored, -ending.depth);
                } else if (op == "BT") {
                    ending.inText = true;
                } else if (op == "ET") {
                    ending.inText = false;
                } else if (op == "BMC" || op == "BDC") {
                    ++ending.marked;
                } else if (op == "EMC") {
                    ending.marked = std::max(0, ending.marked - 1);
                } else if (Begins(op, {"m", "l", "c", "v", "y", "h", "re"})) {
                    ending.inPath = true;
                } else if (Begins(op, {"S", "s", "f", "F", "f*", "B", "B*", "b", "b*", "n"})) {
                    ending.inPath = false;
                } else if (op == "ID") {
                    // The byte after ID ends the operator; the image's data runs to its EI.
                    char after = 0;
                    input->read(&after, 1);
                    tokenizer.expectInlineImage(input);
                    if (tokenizer.readToken(input, "page content", true).getType() !=
                        QPDFTokenizer::tt_inline_image) {
                        ending.unfinished = true;  // no EI before the end
                        return ending;
                    }
                }
                break;
            }
            default:
                break;
        }
        // Any whole token after a bad one means the bad one was not at the end.
        ending.unfinished = false;
    }
}

std::string ContentPrefix(const ContentEnding& ending) {
    std::string prefix;
    // Pushes one q for each level the content pops below its start, plus one of its own, so the
    // content's Q operators never reach the state from before the prefix. An overRestored of 2
    // gives three q.
    for (int i = 0; i <= ending.overRestored; ++i) prefix += "q\n";
    return prefix;
}

std::string ContentClosing(const ContentEnding& ending) {
    std::string closing = "\n";
    if (ending.inPath) closing += "n\n";
    if (ending.inText) closing += "ET\n";
    for (int i = 0; i < ending.marked; ++i) closing += "EMC\n";
    // Pops everything the prefix and the content leave pushed. For "Q Q q", the prefix has three q
    // and the content's net depth is -1, so 2 + (-1) + 1 = 2 Q return to the start.
    for (int i = 0; i <= ending.overRestored + ending.depth; ++i) closing += "Q\n";
    return closing;
}

}  // namespace marupo
