/*
 * Reads and rewrites one key of a profile's contents without building any structure from them.
 * SplitLines cuts the bytes into line spans, and Find walks those spans once to locate the first
 * matching section header, its first matching key and its last line that is not blank.
 * ProfileValue and WithProfileValue act on that Place, and every edit works by byte offsets on a
 * copy of the contents.
 */
#include "system/profile_text.h"

#include <optional>
#include <vector>

#include "system/cp932.h"

namespace marupo {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Equal but for ASCII letter case; the second byte of a double-byte character is compared
// as it is, since it may have the value of a letter.
bool StartsDoubleByte(char c, ProfileCharset charset) {
    // Only CP932 text has lead bytes; in UTF-8 every byte is compared on its own.
    return charset == ProfileCharset::Cp932 && IsLeadByte(static_cast<unsigned char>(c));
}

bool SameName(std::string_view a, std::string_view b, ProfileCharset charset) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // A lead byte that is the last byte has no partner, so it is compared folded like any
        // single byte.
        if (StartsDoubleByte(a[i], charset) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

struct Line {
    std::size_t begin;  // first byte of the text
    std::size_t end;    // one past the text, where the line ending starts
    std::size_t next;   // one past the line ending
};

std::vector<Line> SplitLines(std::string_view contents) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < contents.size()) {
        std::size_t end = begin;
        while (end < contents.size() && contents[end] != '\r' && contents[end] != '\n') ++end;
        std::size_t next = end;
        // CR LF counts as one ending, a lone CR or LF as one each; a last line with no ending gets
        // next equal to end, and empty contents give no lines.
        if (next < contents.size() && contents[next] == '\r') ++next;
        if (next < contents.size() && contents[next] == '\n') ++next;
        lines.push_back({begin, end, next});
        begin = next;
    }
    return lines;
}

// The name of a section header line, or no value for any other line.
std::optional<std::string_view> SectionName(std::string_view text, ProfileCharset charset) {
    text = Trim(text);
    if (text.empty() || text.front() != '[') return std::nullopt;
    std::optional<std::size_t> close;
    // The last ']' closes the name, so "[a]b]" names "a]b" and " x" after "[a]" is ignored; a
    // trail byte with the value of ']' is skipped.
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (StartsDoubleByte(text[i], charset)) {
            ++i;
        } else if (text[i] == ']') {
            close = i;
        }
    }
    if (!close) return std::nullopt;
    return Trim(text.substr(1, *close - 1));
}

struct KeyLine {
    std::string_view name;
    std::string_view value;  // as it stands, blanks trimmed, quotes kept
};

KeyLine SplitKeyLine(std::string_view text) {
    const std::size_t equals = text.find('=');
    // A line with no '=' is a key whose value is empty; otherwise the first '=' splits, so a value
    // may hold '='.
    if (equals == std::string_view::npos) return {Trim(text), {}};
    return {Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

std::string_view Unquoted(std::string_view value) {
    // Only a matching pair is removed: "'a'" gives "a", while "\"a'" and a lone quote stay as they
    // are.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::string Quoted(std::string_view value) {
    const bool quotes = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    // Quotes are added where reading back would trim end blanks or strip a pair: " a" is stored as
    // "\" a\"", and "\"x\"" as "\"\"x\"\"".
    if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || quotes)) {
        return "\"" + std::string(value) + "\"";
    }
    return std::string(value);
}

// Where a section and one of its keys stand in the contents.
struct Place {
    std::optional<std::size_t> section;  // index of the header line
    std::optional<std::size_t> key;      // index of the key's line
    // Starts at the header line, so a key added to a section with no keys goes right after the
    // header.
    std::size_t lastLine = 0;            // last line of the section that is not blank
};

Place Find(std::string_view contents, const std::vector<Line>& lines, std::string_view section,
           std::string_view key, ProfileCharset charset) {
    Place place;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text =
            contents.substr(lines[i].begin, lines[i].end - lines[i].begin);
        if (const auto name = SectionName(text, charset)) {
            // Reaching the next header also stops lastLine from moving into another section.
            if (place.section) break;  // the first section of that name counts
            if (SameName(*name, section, charset)) place.section = place.lastLine = i;
            continue;
        }
        // Blank lines never move lastLine, so a new key goes before the blank lines that end a
        // section.
        if (!place.section || Trim(text).empty()) continue;
        place.lastLine = i;
        if (!place.key && SameName(SplitKeyLine(text).name, key, charset)) place.key = i;
    }
    return place;
}

}  // namespace

std::string ProfileValue(std::string_view contents, std::string_view section, std::string_view key,
                         ProfileCharset charset) {
    const std::vector<Line> lines = SplitLines(contents);
    const Place place = Find(contents, lines, section, key, charset);
    if (!place.key) return {};
    const Line& line = lines[*place.key];
    return std::string(
        Unquoted(SplitKeyLine(contents.substr(line.begin, line.end - line.begin)).value));
}

std::string WithProfileValue(std::string_view contents, std::string_view section,
                             std::string_view key, std::string_view value, ProfileCharset charset) {
    const std::vector<Line> lines = SplitLines(contents);
    const Place place = Find(contents, lines, section, key, charset);
    std::string result(contents);
    const std::string stored = Quoted(value);

    if (place.key) {
        const Line& line = lines[*place.key];
        const std::string_view name =
            SplitKeyLine(contents.substr(line.begin, line.end - line.begin)).name;
        // The name keeps its spelling as written, but blanks around it and the '=' are dropped;
        // the line ending stays.
        result.replace(line.begin, line.end - line.begin, std::string(name) + "=" + stored);
        return result;
    }
    const std::string keyLine = std::string(key) + "=" + stored + "\r\n";
    if (place.section) {
        const Line& last = lines[place.lastLine];
        // The section's last line is the file's last and has no ending, so one is added before the
        // new key.
        const std::string ending = last.next == last.end ? "\r\n" : "";
        result.insert(last.next, ending + keyLine);
        return result;
    }
    // The new section must start on a line of its own.
    if (!result.empty() && result.back() != '\n' && result.back() != '\r') result += "\r\n";
    result += "[" + std::string(section) + "]\r\n" + keyLine;
    return result;
}

bool ValueFitsOnALine(std::string_view value) {
    // The view is given length 3 so that the NUL is part of the set.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace marupo
