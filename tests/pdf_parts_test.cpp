// The parts of the PDF stamping that read a file's own bytes: what a page's content leaves
// open for a drawing after it, and a dictionary as the file spells it; and the update's own
// reading of the file's header and last cross-reference section.
#include <gtest/gtest.h>

#include "pdf/pdf_stamp.h"
#include "pdf/pdf_update.h"
#include "pdf/qpdf/page_content.h"
#include "pdf/qpdf/raw_dictionary.h"

namespace marupo {
namespace {

// What the content leaves open, in the order of ContentEnding's members.
ContentEnding Open(bool unfinished, int overRestored, int depth, bool inText, int marked,
                   bool inPath) {
    // Every one of the six members is set here, so an expectation never rests on ContentEnding's
    // own defaults.
    ContentEnding ending;
    ending.unfinished = unfinished;
    ending.overRestored = overRestored;
    ending.depth = depth;
    ending.inText = inText;
    ending.marked = marked;
    ending.inPath = inPath;
    return ending;
}
// No flag set and no count above zero: the ending of balanced content, and the input that gets
// only the outer save and restore.
const ContentEnding kNothingOpen = Open(false, 0, 0, false, 0, false);

TEST(ContentEnding, WhatTheContentLeavesOpen) {
    struct Case {
        const char* name;
        std::string content;
        ContentEnding expected;  // unfinished, over-restored, depth, text, marked, path
    };
    // Depth is saves minus restores, and overRestored is how far below zero it ever went. For "q Q
    // Q Q q", depth runs 1, 0, -1, -2, -1, so it ends at -1 while the lowest point gives
    // overRestored 2. For "Q q q", it dips to -1 and ends at 1.
    const Case cases[] = {
        {"nothing", "", kNothingOpen},
        {"saves restored", "q 1 0 0 1 5 5 cm q Q Q", kNothingOpen},
        {"two saves left", "q q 2 0 0 2 0 0 cm", Open(false, 0, 2, false, 0, false)},
        {"a restore before any save", "Q 1 0 0 RG", Open(false, 1, -1, false, 0, false)},
        {"a restore first, saves after", "Q q q", Open(false, 1, 1, false, 0, false)},
        {"the lowest point counts", "q Q Q Q q", Open(false, 2, -1, false, 0, false)},
        {"a text object", "BT /F1 12 Tf (x) Tj", Open(false, 0, 0, true, 0, false)},
        {"a text object ended", "BT (x) Tj ET", kNothingOpen},
        {"marked content", "/P <</MCID 0>> BDC /Artifact BMC", Open(false, 0, 0, false, 2, false)},
        {"marked content ended, one end too many", "/A BMC EMC EMC", kNothingOpen},
        {"a path", "10 10 m 20 20 l", Open(false, 0, 0, false, 0, true)},
        {"a path painted", "10 10 m 20 20 l S 0 0 5 5 re f*", kNothingOpen},
        {"operators inside a string are text", "BT (q q BT) Tj ET", kNothingOpen},
        {"operators inside a comment are none", "% q q\n", kNothingOpen},
        {"an inline image's data is no operators", "BI /W 2 /H 1 /BPC 8 /CS /G ID qQ EI",
         kNothingOpen},
        {"a stray closing parenthesis, then more", ") q", Open(false, 0, 1, false, 0, false)},
        {"a string never closed", "BT (abc", Open(true, 0, 0, true, 0, false)},
        {"a hexadecimal string never closed", "<4142", Open(true, 0, 0, false, 0, false)},
        {"an array never closed", "[1 2", Open(true, 0, 0, false, 0, false)},
        {"a dictionary never closed", "/P << /MCID 0", Open(true, 0, 0, false, 0, false)},
        {"an inline image without its end", "BI /W 2 /H 1 ID xyz",
         Open(true, 0, 0, false, 0, false)},
    };
    // The members are compared one at a time, so a failure names the field that differs, and
    // SCOPED_TRACE names the case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ContentEnding found = ContentEndingOf(c.content);
        EXPECT_EQ(found.unfinished, c.expected.unfinished);
        EXPECT_EQ(found.overRestored, c.expected.overRestored);
        EXPECT_EQ(found.depth, c.expected.depth);
        EXPECT_EQ(found.inText, c.expected.inText);
        EXPECT_EQ(found.marked, c.expected.marked);
        EXPECT_EQ(found.inPath, c.expected.inPath);
    }
}

// Before the content, a save more than it restores beyond its saves; after it, the path
// ended, the text object and marked content closed, and every save undone.
TEST(ContentEnding, WhatGoesAroundTheContent) {
    // unfinished is left at its default by the designated initialiser.
    const ContentEnding ending{
        .overRestored = 1, .depth = 1, .inText = true, .marked = 1, .inPath = true};
    // The prefix is the outer q, plus one q for each restore below zero; overRestored 1 gives two.
    EXPECT_EQ(ContentPrefix(ending), "q\nq\n");
    // The closing runs in this order: a newline, then "n" to end the path, ET, and EMC once for
    // marked 1. Three Q follow: one for depth 1, one for the extra q of the prefix, and the outer
    // one.
    EXPECT_EQ(ContentClosing(ending), "\nn\nET\nEMC\nQ\nQ\nQ\n");
    EXPECT_EQ(ContentPrefix(kNothingOpen), "q\n");
    // With nothing open, only the single q/Q pair wraps the content, and the closing still begins
    // with a newline.
    EXPECT_EQ(ContentClosing(kNothingOpen), "\nQ\n");
}

TEST(RawDictionary, EntriesAsTheFileSpellsThem) {
    // The dictionary mixes spellings: a name with no blank before it, a nested array holding a
    // string with an escaped parenthesis, a nested dictionary, "0.50" with its trailing zero, and
    // a name with a #-escape.
    const std::string file =
        "%PDF-1.7\n3 0 obj\n<< /Type/Page /Kids [1 0 R [2] (a\\)b)] /N 4 0 R /Sub << /E (x) >> "
        "/R 0.50 /Ann#6Fts null /I 12 >>\nendobj\n";
    // RawDictionaryAt is given the offset of "<<" and the object number and generation it must
    // find in the "3 0 obj" header before it.
    const std::optional<std::vector<RawEntry>> entries =
        RawDictionaryAt(file, file.find("<<"), 3, 0);
    ASSERT_TRUE(entries);
    // Each tuple holds the decoded key, the key as spelt, and the value as spelt. Only the
    // #-escaped key differs between its first two.
    const std::vector<std::tuple<std::string, std::string, std::string>> expected = {
        {"/Type", "/Type", "/Page"}, {"/Kids", "/Kids", "[1 0 R [2] (a\\)b)]"},
        {"/N", "/N", "4 0 R"},       {"/Sub", "/Sub", "<< /E (x) >>"},
        {"/R", "/R", "0.50"},        {"/Annots", "/Ann#6Fts", "null"},
        {"/I", "/I", "12"},
    };
    // The size is checked with ASSERT first, so the loop below never indexes past the result.
    ASSERT_EQ(entries->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*entries)[i].key, std::get<0>(expected[i]));
        EXPECT_EQ((*entries)[i].keyText, std::get<1>(expected[i]));
        EXPECT_EQ((*entries)[i].valueText, std::get<2>(expected[i]));
    }
}

TEST(RawDictionary, NothingWhereTheBytesAreNotTheObjectsDictionary) {
    struct Case {
        const char* name;
        std::string file;
    };
    // Each case must give no entries at all, not a partial list.
    const Case cases[] = {
        {"another object's number", "2 0 obj\n<< /A 1 >>"},
        {"another generation", "3 1 obj\n<< /A 1 >>"},
        {"no object header", "<< /A 1 >>"},
        {"an array, not a dictionary", "3 0 obj\n[1 2]"},
        {"a key that is no name", "3 0 obj\n<< 1 2 >>"},
        {"cut short", "3 0 obj\n<< /A [1 2"},
        {"a value that is no value", "3 0 obj\n<< /A R >>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The offset is the first "<" or "[". std::min clamps find_first_of's npos to the file's
        // size, so the offset always lies within the file.
        const std::size_t at = std::min(c.file.find_first_of("<["), c.file.size());
        EXPECT_FALSE(RawDictionaryAt(c.file, at, 3, 0));
    }
    const std::string tight = "13 0 obj<</A 1>>";
    // "obj" followed straight by "<<" is still a header, and a two-digit object number is matched
    // whole.
    EXPECT_TRUE(RawDictionaryAt(tight, tight.find("<<"), 13, 0)) << "no blank before <<";
}

TEST(PdfUpdate, TheHeaderAndTheLastCrossReference) {
    struct Case {
        const char* name;
        std::string file;
        std::optional<std::size_t> header;
    };
    // "From: a\r\n\r\n" is 7 + 2 + 2 = 11 bytes, so the header is at 11. "%PDF-x" has no version
    // digit, so the next "%PDF-" at 7 counts. 1024 blanks put the header at offset 1024, where it
    // is no longer found.
    const Case headers[] = {
        {"at the start", "%PDF-1.7\n", 0},
        {"after a mail's lines", "From: a\r\n\r\n%PDF-2.0\n", 11},
        {"a header without a version, then one", "%PDF-x %PDF-1.4", 7},
        {"beyond the first 1024 bytes", std::string(1024, ' ') + "%PDF-1.7", std::nullopt},
        {"none", "just text", std::nullopt},
    };
    for (const Case& c : headers) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PdfHeaderOffset(c.file), c.header);
    }
    // The header is at 5, after the 5 bytes of junk. "xref" sits at file byte 14, and startxref
    // says 9, so offsets count from the header.
    const std::string junk = "junk\n";
    const std::string table = junk + "%PDF-1.7\nxref\n0 1\ntrailer<<>>\nstartxref\n9\n%%EOF\n";
    const auto last = LastCrossReference(table, junk.size());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->offset, 9u);
    EXPECT_TRUE(last->table);
    // Offset 9 from a header at 0 lands on "1 0 obj", so the section is a stream rather than a
    // table. The CRLF line ends around the number are accepted.
    const std::string stream =
        "%PDF-1.7\n1 0 obj <</Type/XRef>> stream\nendstream\nstartxref\r\n9\r\n%%EOF";
    ASSERT_TRUE(LastCrossReference(stream, 0));
    EXPECT_FALSE(LastCrossReference(stream, 0)->table);
    EXPECT_FALSE(LastCrossReference("%PDF-1.7\nstartxref\n%%EOF", 0)) << "no offset";
    // A later "startxref" that is part of a longer word, or whose number is, is none.
    const std::string trailing = table + "endstreastartxref5 0 obj\nstartxref 7abc\n";
    // Neither "endstreastartxref" nor "startxref 7abc" counts, so the earlier offset 9 stands.
    ASSERT_TRUE(LastCrossReference(trailing, junk.size()));
    EXPECT_EQ(LastCrossReference(trailing, junk.size())->offset, 9u);
    // The comment between startxref and its number is skipped.
    const std::string commented = "%PDF-1.7\nxref\nstartxref % the table\n9\n%%EOF";
    ASSERT_TRUE(LastCrossReference(commented, 0));
    EXPECT_EQ(LastCrossReference(commented, 0)->offset, 9u);
}

// One page with the entries given, its cross-reference table counted.
std::string OnePageWith(const std::string& entries) {
    // Object 1 is the catalogue, 2 the page tree, and 3 the single page carrying the given
    // entries.
    const std::string bodies[] = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /Resources << >> " + entries + " >>"};
    std::string pdf = "%PDF-1.7\n";
    // Four entries cover objects 0 to 3, and object 0 is the free head of the list.
    std::string table = "xref\n0 4\n0000000000 65535 f \n";
    for (std::size_t i = 0; i < 3; ++i) {
        char entry[24];
        // The entry is 20 bytes plus the terminator. It takes pdf.size() before the object is
        // appended, so it points at "N 0 obj".
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", pdf.size());
        table += entry;
        pdf += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    // The table's offset goes after startxref, counted from byte 0, where the header is.
    const std::size_t at = pdf.size();
    return pdf + table + "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(at) +
           "\n%%EOF\n";
}

// A page's size as a viewer shows it, the stamp's place measured on it.
TEST(PdfPageSizes, AsAViewerShowsThePage) {
    struct Case {
        const char* name;
        std::string entries;
        double width, height;
    };
    // Millimetres are points / 72 × 25.4, so 595 gives 209.9 and 842 gives 297.0. A quarter turn
    // either way swaps the two. Each crop box, the first shifted and the second clipped to the
    // media box, still shows 595 × 842. With UserUnit 2, 297.5 × 421 doubles to 595 × 842.
    const Case cases[] = {
        {"A4", "/MediaBox [0 0 595 842]", 209.9, 297.0},
        {"turned a quarter", "/MediaBox [0 0 595 842] /Rotate 90", 297.0, 209.9},
        {"turned three quarters", "/MediaBox [0 0 595 842] /Rotate -90", 297.0, 209.9},
        {"a crop box", "/MediaBox [0 0 700 900] /CropBox [50 40 645 882]", 209.9, 297.0},
        {"a crop box beyond the media box", "/MediaBox [0 0 595 842] /CropBox [-100 -100 700 942]",
         209.9, 297.0},
        {"a unit of two points", "/MediaBox [0 0 297.5 421] /UserUnit 2", 209.9, 297.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PdfPageSize> sizes = PdfPageSizes(OnePageWith(c.entries));
        // Exactly one size comes back for the single page.
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_NEAR(sizes[0].widthMillimetres, c.width, 0.05);
        EXPECT_NEAR(sizes[0].heightMillimetres, c.height, 0.05);
    }
    // A page with neither a media box nor any inherited one is refused, and so are bytes that are
    // not a PDF.
    EXPECT_THROW(PdfPageSizes(OnePageWith("")), EPdfRefused) << "a page without a size";
    EXPECT_THROW(PdfPageSizes("no PDF at all"), EPdfRefused);
}

}  // namespace
}  // namespace marupo
