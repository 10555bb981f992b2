#pragma once

#include <cstddef>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace marupo {

// Where a batch's CSV text comes from, read in pieces as many times over as the batch
// needs: once to check it, once to draw.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Up to size bytes into buffer; 0 at the end.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
    // Back to the first byte.
    virtual void Rewind() = 0;
};

class TextSource : public ByteSource {
  public:
    explicit TextSource(std::string text) : m_text(std::move(text)) {}
    std::size_t Read(char* buffer, std::size_t size) override;
    void Rewind() override { m_at = 0; }

  private:
    std::string m_text;
    std::size_t m_at = 0;
};

// A regular file, by its UTF-8 path.
class FileSource : public ByteSource {
  public:
    explicit FileSource(const std::string& path);
    bool IsOpen() const { return m_file.is_open(); }
    std::size_t Read(char* buffer, std::size_t size) override;
    void Rewind() override;

  private:
    std::ifstream m_file;
};

// How the bytes of a CSV file are text. Excel for Japan writes code page 932 ("CSV (コンマ
// 区切り)"), UTF-8 with a byte-order mark ("CSV UTF-8") and UTF-16LE with one ("Unicode
// テキスト", tab-separated).
enum class CsvEncoding { Detect, Utf8, Cp932, Utf16 };

// The encoding of the text: a UTF-8 or UTF-16LE byte-order mark says it; without one,
// UTF-8 where every byte is valid UTF-8, else code page 932. The source is read through
// and rewound. Throws Exception for text that looks like UTF-16LE without its mark, saying
// how to read it.
CsvEncoding DetectCsvEncoding(ByteSource& source);

// One row of CSV text: its number, the header's 0; the line of the file it begins on, from
// 1, as an editor or a spreadsheet counts them; its fields in UTF-8.
struct CsvRow {
    int number = 0;
    int line = 1;
    std::vector<std::string> fields;
};

// Calls back each row of CSV text in order. RFC 4180 as Excel reads it: a field that starts with a double quote may
// hold commas, line breaks and "" for a quote, and a quote anywhere else is a character
// of the field; lines end in CRLF, LF or CR; a blank line is no row; a byte-order mark
// at the start is dropped. Fields are split by commas, or by tabs where the first row's
// first separator is a tab. Throws Exception for bytes that are no text of the encoding,
// naming the line and the byte (counted from 1 in the file) where the text stops, and for
// a quote that is never closed, naming the line it opened on. Holds one row at a time.
void ReadCsvRows(ByteSource& source, CsvEncoding encoding,
                 const std::function<void(CsvRow& row)>& onRow);

// Every row of CSV text, the header among them (ReadCsvRows).
std::vector<std::vector<std::string>> CsvRows(std::string_view text,
                                              CsvEncoding encoding = CsvEncoding::Detect);

// Whether a first row names a batch's columns: "top" and "bottom", then optionally
// "date", then optionally "size" (or "font size"), in any case, blanks around ignored; or
// the same in Japanese, 上段 (or 部署), 下段 (or 氏名), 日付, サイズ, in any mix.
bool IsBatchHeader(const std::vector<std::string>& fields);
// The headers as the messages show them.
extern const char* const kBatchHeader;
extern const char* const kJapaneseBatchHeader;

// UTF-8 text with what an input method types full-width in a number or a date, ０ to ９,
// ／, － and ．, as the ASCII characters, and the ideographic space as a blank.
std::string HalfWidth(std::string_view utf8);

// The text without the blanks and tabs around it.
std::string Trimmed(std::string_view text);

// The file name of a batch row's picture: the row number in at least `digits` digits, a
// "-" and the bottom text made safe, then the extension ("0007-山田太郎.png"). The text keeps its
// letters, digits and other characters but loses what could leave the folder or upset a
// file system: "/", "\", ":", "*", "?", "\"", "<", ">", "|", control characters and blanks
// become "_", a leading "." does too, and it is cut to 60 bytes at a character's end. A
// text that is nothing after that names the picture by its number alone.
std::string BatchFileName(int row, std::string_view bottomUtf8, int digits = 4,
                          std::string_view extension = ".png");

// The digits a batch's numbers take so that its pictures' names sort in row order: four,
// or as many as the number of rows has.
int BatchNumberDigits(int rows);

}  // namespace marupo
