/*
 * TIniFile passes every read and write straight to the profile functions by its file name. A
 * refused write becomes EIniFileException, and the destructor asks for the file to be written out.
 */
#include "system/ini_file.h"

#include "system/exception.h"
#include "system/profile_file.h"
#include "system/str_to_int.h"

namespace marupo {

TIniFile::~TIniFile() { FlushProfileFile(m_fileName); }

AnsiString TIniFile::ReadString(const AnsiString& section, const AnsiString& ident,
                                const AnsiString& defaultValue) const {
    AnsiString value = ReadProfileString(m_fileName, section, ident);
    // An empty value reads as missing, so a key set to "" gives defaultValue.
    return value.IsEmpty() ? defaultValue : value;
}

void TIniFile::WriteString(const AnsiString& section, const AnsiString& ident,
                           const AnsiString& value) {
    if (!WriteProfileString(m_fileName, section, ident, value)) {
        throw EIniFileException(m_fileName + " に書き込めません");
    }
}

void TIniFile::WriteInteger(const AnsiString& section, const AnsiString& ident, int value) {
    // The number goes through WriteString, so it fails the same way.
    WriteString(section, ident, AnsiString(IntToStr(value)));
}

}  // namespace marupo
