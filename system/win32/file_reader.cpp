/*
 * Reads a file named by a UTF-8 path through a Win32 handle, appending pieces of up to 64 KiB to
 * the caller's string until a wanted size or the end. A failure to open or to read is kept in
 * m_error, after which ReadUpTo returns false without reading; reaching the end is kept in
 * m_atEnd.
 */
#include "system/file_reader.h"

#include <algorithm>

#include "system/win32/wide_text.h"
#include "system/win32/win32_error.h"
#include "system/win32/windows_api.h"

namespace marupo {
namespace {

HANDLE HandleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

FileReader::FileReader(const std::string& path) {
    const HANDLE file =
        CreateFileW(WideOf(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        m_error = LastWin32Error();
        return;
    }
    m_handle = reinterpret_cast<std::intptr_t>(file);
    LARGE_INTEGER size{};
    // Only a disk file of nonzero size gives a size hint; pipes and consoles give none.
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart > 0)
        m_sizeHint = static_cast<std::size_t>(size.QuadPart);
}

FileReader::~FileReader() {
    if (m_handle != -1) CloseHandle(HandleOf(m_handle));
}

bool FileReader::ReadUpTo(std::string& bytes, std::size_t until) {
    if (m_error) return false;
    char piece[1 << 16];
    while (!m_atEnd && bytes.size() < until) {
        DWORD read = 0;
        // Each read asks for no more than the room left before until, so bytes never grows past
        // it.
        const DWORD wanted = static_cast<DWORD>(std::min(sizeof piece, until - bytes.size()));
        const BOOL done = ReadFile(HandleOf(m_handle), piece, wanted, &read, nullptr);
        // A pipe whose writer has closed it ends the file.
        if (!done && GetLastError() != ERROR_BROKEN_PIPE) {
            m_error = LastWin32Error();
            return false;
        }
        bytes.append(piece, read);
        // Zero bytes read, at the end of a file or from a broken pipe, marks the end, and later
        // calls return true without reading.
        m_atEnd = read == 0;
    }
    return true;
}

}  // namespace marupo
