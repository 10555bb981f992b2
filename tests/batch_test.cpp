#include "cli/batch.h"

#include <gtest/gtest.h>

#include "platform/exception.h"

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
    };
    for (const Case& c : cases) EXPECT_EQ(CsvRows(c.text), c.rows) << c.name;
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

}  // namespace
}  // namespace marupo
