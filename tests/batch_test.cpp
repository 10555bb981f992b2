#include "cli/batch.h"

#include <gtest/gtest.h>

#include "system/cp932.h"
#include "system/exception.h"

namespace marupo {
namespace {

using Rows = std::vector<std::vector<std::string>>;

TEST(CsvRows, FieldsQuotesAndLineEnds) {
    struct Case {
        const char* name;
        const char* text;
        Rows rows;
    };
    const Case cases[] = {
        {"plain", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"CRLF and no last line end", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"byte-order mark", "\xEF\xBB\xBFtop,bottom\n", {{"top", "bottom"}}},
        {"quoted comma, quote and line break", "\"a,b\",\"say \"\"hi\"\"\",\"x\ny\"\n",
         {{"a,b", "say \"hi\"", "x\ny"}}},
        {"empty fields", ",,\n", {{"", "", ""}}},
        {"blank lines are no rows", "a\n\n\r\nb\n", {{"a"}, {"b"}}},
        {"Japanese", "○○支部,見本花子\n", {{"○○支部", "見本花子"}}},
        {"CR alone ends a line", "a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
        // A quote means quoting only where a field starts with it, as Excel reads a file.
        {"quote inside a plain field", "営業,山田\"太郎\n総務,鈴木\n経理,佐藤\n",
         {{"営業", "山田\"太郎"}, {"総務", "鈴木"}, {"経理", "佐藤"}}},
        {"text after a closing quote", "\"ab\"c,d\n", {{"abc", "d"}}},
        {"tab-separated where the first row is", "top\tbottom\na,b\tc\n", {{"top", "bottom"}, {"a,b", "c"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(CsvRows(c.text), c.rows) << c.name;
}

// The same rows as Excel for Japan writes them: code page 932, UTF-8 with a mark, UTF-16LE
// with a mark and tabs; without a mark, UTF-8 where the bytes are UTF-8.
TEST(CsvRows, EncodingsThatExcelWrites) {
    const Rows rows = {{"top", "bottom"}, {"営業部", "山田"}};
    struct Case {
        const char* name;
        std::string bytes;
        CsvEncoding encoding;
    };
    const std::string utf16 = "\xFF\xFE" + *Utf8ToUtf16le("top\tbottom\r\n営業部\t山田\r\n");
    const Case cases[] = {
        {"code page 932", "top,bottom\r\n\x89\x63\x8B\xC6\x95\x94,\x8E\x52\x93\x63\r\n", CsvEncoding::Detect},
        {"UTF-8 with a mark", "\xEF\xBB\xBFtop,bottom\r\n営業部,山田\r\n", CsvEncoding::Detect},
        {"UTF-8 without a mark", "top,bottom\n営業部,山田\n", CsvEncoding::Detect},
        {"UTF-16LE with a mark, tabs", utf16, CsvEncoding::Detect},
        {"code page 932 named", "top,bottom\n\x89\x63\x8B\xC6\x95\x94,\x8E\x52\x93\x63\n", CsvEncoding::Cp932},
        {"UTF-16 named", utf16, CsvEncoding::Utf16},
    };
    for (const Case& c : cases) EXPECT_EQ(CsvRows(c.bytes, c.encoding), rows) << c.name;
    // Valid UTF-8 read as code page 932 because the caller says so.
    EXPECT_EQ(CsvRows("a,\xE5\xB1\xB1\n", CsvEncoding::Cp932), (Rows{{"a", "螻ｱ"}}));
}

// Text that is no text of its encoding stops the reading with the line and the byte.
TEST(CsvRows, BytesThatAreNoTextNameTheLineAndTheByte) {
    struct Case {
        const char* name;
        std::string bytes;
        CsvEncoding encoding;
        const char* mentions;
    };
    const Case cases[] = {
        {"neither UTF-8 nor CP932", "top,bottom\na,b\nc,\x81\x20\n", CsvEncoding::Detect,
         "line 3, byte 18: the file is no code page 932 text"},
        {"not UTF-8 though named so", "top,bottom\na,\x89\x63\n", CsvEncoding::Utf8,
         "line 2, byte 14: the file is no UTF-8 text"},
        {"an overlong UTF-8 form", "a,\xC0\xAF\n", CsvEncoding::Utf8, "line 1, byte 3"},
        {"a surrogate in UTF-8", "top,bottom\n\xED\xA0\x80,b\n", CsvEncoding::Utf8, "line 2, byte 12"},
        {"beyond U+10FFFF", "top,bottom\n\xF4\x90\x80\x80,b\n", CsvEncoding::Utf8, "line 2, byte 12"},
        {"UTF-8 cut at the end", "top,bottom\n\xE5\xB1", CsvEncoding::Utf8, "line 2, byte 12"},
        {"a lone surrogate in UTF-16", std::string("\xFF\xFEt\0,\0\x00\xD8x\0", 10), CsvEncoding::Detect,
         "line 1, byte 7: the file is no UTF-16 text"},
        {"UTF-16 cut in half", std::string("\xFF\xFEt\0,\0b", 7), CsvEncoding::Utf16,
         "line 1, byte 7"},
    };
    for (const Case& c : cases) {
        try {
            CsvRows(c.bytes, c.encoding);
            ADD_FAILURE() << c.name << ": no Exception";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find(c.mentions), std::string::npos) << c.name << ": " << e.Message();
        }
    }
}

// Read in pieces: rows across the pieces' edges, and a character cut by one, come whole.
TEST(CsvRows, LongFilesComeRowByRow) {
    std::string text = "top,bottom\n";
    for (int i = 0; i < 30000; ++i) text += "営業部,山田" + std::to_string(i) + "\n";
    TextSource source(text);
    int rows = 0;
    ReadCsvRows(source, CsvEncoding::Detect, [&](CsvRow& row) {
        ASSERT_EQ(row.number, rows++);
        ASSERT_EQ(row.line, row.number + 1);
        if (row.number > 0) {
            ASSERT_EQ(row.fields,
                      (std::vector<std::string>{"営業部", "山田" + std::to_string(row.number - 1)}));
        }
    });
    EXPECT_EQ(rows, 30001);
}

TEST(BatchHeader, NamesTheColumns) {
    struct Case {
        std::vector<std::string> fields;
        bool header;
    };
    const Case cases[] = {
        {{"top", "bottom"}, true},
        {{"top", "bottom", "date", "size"}, true},
        {{" Top ", "BOTTOM", "Date", "font size"}, true},
        {{"top", "bottom", "date"}, true},
        {{"総務", "山田"}, false},
        {{"top"}, false},
        {{"bottom", "top"}, false},
        {{"top", "bottom", "size"}, false},
        {{"top", "bottom", "date", "size", "extra"}, false},
        {{"上段", "下段", "日付", "サイズ"}, true},
        {{"部署", "氏名"}, true},
        {{"\u3000部署", "氏名\u3000", "date"}, true},
        {{"top", "氏名", "日付", "size"}, true},
        {{"下段", "上段"}, false},
        {{"部署", "名前"}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsBatchHeader(c.fields), c.header) << c.fields[0];
}

// A row is named by the line it begins on, as an editor and a spreadsheet count them:
// blank lines and line breaks inside quotes count, rows do not.
TEST(CsvRows, RowsKnowTheLineTheyBeginOn) {
    TextSource source("top,bottom\r\n\r\na,\"two\nlines\"\n\nb,c\rd,e");
    std::vector<std::pair<int, int>> seen;
    ReadCsvRows(source, CsvEncoding::Detect,
                [&](CsvRow& row) { seen.emplace_back(row.number, row.line); });
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 1}, {1, 3}, {2, 6}, {3, 7}}));
}

TEST(CsvRows, UnclosedQuoteNamesItsLine) {
    try {
        CsvRows("a,b\nc,\"d\ne\n");
        ADD_FAILURE() << "no Exception";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find("line 2"), std::string::npos) << e.Message();
    }
}

// Whatever a text holds, the name stays one name in the folder.
TEST(BatchFileName, HostileTextsStayInTheFolder) {
    struct Case {
        int row;
        const char* bottom;
        const char* name;
    };
    const Case cases[] = {
        {1, "山田太郎", "0001-山田太郎.png"},
        {2, "../x", "0002-_._x.png"},
        {3, "/", "0003-_.png"},
        {4, "..", "0004-_..png"},
        {5, "a\\b:c*d?e\"f<g>h|i", "0005-a_b_c_d_e_f_g_h_i.png"},
        {6, "tab\there\x01\x7F", "0006-tab_here__.png"},
        {7, "", "0007.png"},
        {8, "花 子", "0008-花_子.png"},
        {12345, "x", "12345-x.png"},
        // Cut to 60 bytes at a character's end: 20 three-byte characters, then no half one.
        {9, "あいうえおかきくけこさしすせそたちつてとなにぬねの", "0009-あいうえおかきくけこさしすせそたちつてと.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(BatchFileName(c.row, c.bottom), c.name) << c.bottom;
}

// Names sort in row order: the number as wide as the count of rows, four digits at least.
TEST(BatchFileName, NumbersAsWideAsTheRowCount) {
    EXPECT_EQ(BatchNumberDigits(1), 4);
    EXPECT_EQ(BatchNumberDigits(9999), 4);
    EXPECT_EQ(BatchNumberDigits(10000), 5);
    EXPECT_EQ(BatchNumberDigits(123456), 6);
    EXPECT_EQ(BatchFileName(7, "x", BatchNumberDigits(10000)), "00007-x.png");
    EXPECT_EQ(BatchFileName(10000, "x", BatchNumberDigits(10000)), "10000-x.png");
}

}  // namespace
}  // namespace marupo
