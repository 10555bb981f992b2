// The profile file through the system's own functions, which decide its syntax, encoding
// and file handling. What is ours sits above them: values that would break their line are
// refused, and a value cut at the buffer's end never ends in half a character.
#include "system/profile_file.h"

#include <algorithm>

#include "system/win32/windows_api.h"

#include "system/cp932.h"
#include "system/profile_text.h"

namespace marupo {
namespace {

constexpr DWORD kValueBuffer = 2048;  // bytes, the terminating NUL included

// The bytes without a lead byte whose second byte the cut took.
AnsiString WholeCharacters(const std::string& bytes) {
    std::size_t end = 0;
    while (end < bytes.size()) {
        const std::size_t width = IsLeadByte(static_cast<unsigned char>(bytes[end])) ? 2 : 1;
        if (end + width > bytes.size()) break;
        end += width;
    }
    return AnsiString(bytes.substr(0, end));
}

}  // namespace

AnsiString ReadProfileString(const std::string& path, const AnsiString& section,
                             const AnsiString& key) {
    char buffer[kValueBuffer];
    const DWORD copied = GetPrivateProfileStringA(section.Bytes().c_str(), key.Bytes().c_str(),
                                                  "", buffer, kValueBuffer, path.c_str());
    // The value ends at its first NUL: where the cut falls inside a double-byte character
    // the system leaves a NUL in its place.
    std::string value(buffer, std::min<DWORD>(copied, kValueBuffer - 1));
    value.resize(std::min(value.size(), value.find('\0')));
    // A full buffer may still end in the first half of a character.
    return copied + 1 >= kValueBuffer ? WholeCharacters(value) : AnsiString(value);
}

bool WriteProfileString(const std::string& path, const AnsiString& section, const AnsiString& key,
                        const AnsiString& value) {
    if (!ValueFitsOnALine(value.Bytes())) return false;
    return WritePrivateProfileStringA(section.Bytes().c_str(), key.Bytes().c_str(),
                                      value.Bytes().c_str(), path.c_str()) != 0;
}

void FlushProfileFile(const std::string& path) {
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
}

}  // namespace marupo
