#include "system/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

#include "system/cp932.h"
#include "system/file_replace.h"
#include "system/profile_text.h"

namespace marupo {
namespace {

constexpr std::size_t kValueBuffer = 2048;  // bytes, the terminating NUL included

// The whole file, an empty string where it does not exist, or no value where it exists
// but cannot be read.
std::optional<std::string> ReadWhole(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? std::optional<std::string>("") : std::nullopt;
    std::string contents;
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            close(fd);
            return std::nullopt;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return contents;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Mark = "\xFF\xFE";

// How the file's text is stored: bytes of the ANSI code page, or, after a byte-order
// mark, UTF-8 or UTF-16LE, which the system's profile functions read as Unicode and
// convert for a caller of the ANSI code page.
enum class ProfileEncoding { Ansi, Utf8, Utf16 };

struct ProfileContents {
    ProfileEncoding encoding;
    std::string text;  // CP932 for Ansi, else UTF-8 without the mark

    ProfileCharset Charset() const {
        return encoding == ProfileEncoding::Ansi ? ProfileCharset::Cp932 : ProfileCharset::Utf8;
    }
    // A caller's CP932 text in the text's own encoding, and back.
    std::string FromCaller(const AnsiString& ansi) const {
        return encoding == ProfileEncoding::Ansi ? ansi.Bytes() : FromAnsi(ansi);
    }
    AnsiString ToCaller(std::string own) const {
        return encoding == ProfileEncoding::Ansi ? AnsiString(std::move(own))
                                                 : ToAnsiReplacing(own);
    }
};

// Taken by value: a file without a mark, by far the usual one, is kept without a copy.
std::optional<ProfileContents> DecodeProfile(std::string raw) {
    if (raw.starts_with(kUtf8Mark)) {
        raw.erase(0, kUtf8Mark.size());
        return ProfileContents{ProfileEncoding::Utf8, std::move(raw)};
    }
    if (raw.starts_with(kUtf16Mark)) {
        std::optional<std::string> text =
            Utf16leToUtf8(std::string_view(raw).substr(kUtf16Mark.size()));
        if (!text) return std::nullopt;
        return ProfileContents{ProfileEncoding::Utf16, std::move(*text)};
    }
    return ProfileContents{ProfileEncoding::Ansi, std::move(raw)};
}

std::optional<std::string> EncodeProfile(const ProfileContents& contents) {
    switch (contents.encoding) {
        case ProfileEncoding::Ansi:
            return contents.text;
        case ProfileEncoding::Utf8:
            return std::string(kUtf8Mark) + contents.text;
        case ProfileEncoding::Utf16:
            if (const auto utf16 = Utf8ToUtf16le(contents.text))
                return std::string(kUtf16Mark) + *utf16;
    }
    return std::nullopt;
}

std::optional<ProfileContents> ReadProfile(const std::string& path) {
    std::optional<std::string> raw = ReadWhole(path);
    if (!raw) return std::nullopt;
    return DecodeProfile(std::move(*raw));
}

}  // namespace

AnsiString ReadProfileString(const std::string& path, const AnsiString& section,
                             const AnsiString& key) {
    const std::optional<ProfileContents> contents = ReadProfile(path);
    if (!contents) return AnsiString();
    std::string value = contents
                            ->ToCaller(ProfileValue(contents->text, contents->FromCaller(section),
                                                    contents->FromCaller(key), contents->Charset()))
                            .Bytes();
    // A caller of the system's profile functions gets a C string: it ends at the first NUL.
    value.resize(std::min(value.find('\0'), value.size()));
    return CutToBytes(AnsiString(std::move(value)), kValueBuffer - 1);
}

bool WriteProfileString(const std::string& path, const AnsiString& section, const AnsiString& key,
                        const AnsiString& value) {
    if (!ValueFitsOnALine(value.Bytes())) return false;
    // A file the user may not write stays as it is, although its folder would let a new
    // file be renamed over it.
    if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0) return false;
    // A file that is not what its mark says cannot be changed without losing lines.
    std::optional<ProfileContents> contents = ReadProfile(path);
    if (!contents) return false;
    contents->text =
        WithProfileValue(contents->text, contents->FromCaller(section), contents->FromCaller(key),
                         contents->FromCaller(value), contents->Charset());
    const std::optional<std::string> encoded = EncodeProfile(*contents);
    return encoded && !ReplaceFileContents(path, *encoded);
}

std::string ProfilePathOf(const std::string& utf8Path) { return utf8Path; }

void FlushProfileFile(const std::string&) {}

}  // namespace marupo
