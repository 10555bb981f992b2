#pragma once

#include <string>

#include "system/ansi_string.h"

namespace marupo {

// The settings object: it holds the path of an INI file and nothing else. Every read and
// every write is a separate access to the file.
class TIniFile {
  public:
    explicit TIniFile(std::string fileName) : m_fileName(std::move(fileName)) {}
    // Asks the system to write out its copy of the file, whatever came before.
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;
    const std::string& FileName() const { return m_fileName; }

    // The value of a key; defaultValue where the file, the section or the key is missing
    // or the value is empty.
    AnsiString ReadString(const AnsiString& section, const AnsiString& ident,
                          const AnsiString& defaultValue) const;
    // Throws EIniFileException ("<path> に書き込めません") where the write is refused.
    void WriteString(const AnsiString& section, const AnsiString& ident, const AnsiString& value);
    void WriteInteger(const AnsiString& section, const AnsiString& ident, int value);

  private:
    std::string m_fileName;
};

}  // namespace marupo
