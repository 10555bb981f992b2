#include "pdf/qpdf/joined_input.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace marupo {

JoinedInput::JoinedInput(std::string_view first, std::string_view second)
    : m_first(first), m_second(second) {}

char JoinedInput::At(qpdf_offset_t offset) const {
    const auto at = static_cast<std::size_t>(offset);
    return at < m_first.size() ? m_first[at] : m_second[at - m_first.size()];
}

// As qpdf's own sources do it: to the next end of line, and past every CR and LF there;
// returns where the end of line began.
qpdf_offset_t JoinedInput::findAndSkipNextEOL() {
    while (m_at < Size() && At(m_at) != '\r' && At(m_at) != '\n') ++m_at;
    const qpdf_offset_t found = m_at;
    while (m_at < Size() && (At(m_at) == '\r' || At(m_at) == '\n')) ++m_at;
    return found;
}

void JoinedInput::seek(qpdf_offset_t offset, int whence) {
    const qpdf_offset_t from = whence == SEEK_END ? Size() : whence == SEEK_CUR ? m_at : 0;
    // Beyond the end is allowed, as in qpdf's own sources: reading there finds nothing.
    if (offset < -from) throw std::runtime_error(m_name + ": seek before the beginning");
    m_at = from + offset;
}

size_t JoinedInput::read(char* into, size_t length) {
    last_offset = std::min(m_at, Size());
    std::size_t done = 0;
    while (done < length && m_at < Size()) {
        const auto at = static_cast<std::size_t>(m_at);
        const std::string_view piece =
            at < m_first.size() ? m_first.substr(at) : m_second.substr(at - m_first.size());
        const std::size_t n = std::min(piece.size(), length - done);
        std::memcpy(into + done, piece.data(), n);
        done += n;
        m_at += static_cast<qpdf_offset_t>(n);
    }
    return done;
}

void JoinedInput::unreadCh(char) {
    if (m_at > 0) --m_at;
}

}  // namespace marupo
