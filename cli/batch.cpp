#include "cli/batch.h"

#include <cstdio>

#include "platform/exception.h"

namespace marupo {

// CSV by hand: a few lines of RFC 4180, where Qt and the standard library have no reader.
std::vector<std::vector<std::string>> CsvRows(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    bool fieldStarted = false;
    int line = 1;
    int quoteLine = 0;
    const auto endRow = [&] {
        if (fieldStarted || !row.empty()) {
            row.push_back(field);
            rows.push_back(row);
        }
        row.clear();
        field.clear();
        fieldStarted = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            quoteLine = line;
            fieldStarted = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
            fieldStarted = true;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++line;
            endRow();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted) {
        throw Exception("the quote opened on line " + std::to_string(quoteLine) +
                        " is never closed");
    }
    endRow();
    return rows;
}

std::string BatchFileName(int row, std::string_view bottom) {
    constexpr std::size_t kMaxTextBytes = 60;
    std::string safe;
    for (std::size_t i = 0; i < bottom.size();) {
        const auto lead = static_cast<unsigned char>(bottom[i]);
        std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
        length = std::min(length, bottom.size() - i);
        if (safe.size() + length > kMaxTextBytes) break;
        if (length == 1) {
            const char c = bottom[i];
            const bool unsafe = lead < 0x20 || lead == 0x7F || c == ' ' ||
                                std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos ||
                                (c == '.' && safe.empty());
            safe += unsafe ? '_' : c;
        } else {
            safe.append(bottom.substr(i, length));
        }
        i += length;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%04d", row);
    return safe.empty() ? std::string(number) + ".png" : std::string(number) + "-" + safe + ".png";
}

}  // namespace marupo
