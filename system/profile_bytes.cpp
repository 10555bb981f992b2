// The profile functions over a file's bytes, with the rules of profile_text.h, where the
// system has none of its own: the bytes are a file on Linux and a stored item in a web page
// (profile_store.h).
#include <algorithm>
#include <optional>
#include <string_view>

#include "system/cp932.h"
#include "system/profile_file.h"
#include "system/profile_store.h"
#include "system/profile_text.h"

namespace marupo {
namespace {

constexpr std::size_t kValueBuffer = 2048;  // bytes, the terminating NUL included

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
    std::optional<std::string> raw = ReadStoredProfile(path);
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
    if (!MayReplaceStoredProfile(path)) return false;
    // A file that is not what its mark says cannot be changed without losing lines.
    std::optional<ProfileContents> contents = ReadProfile(path);
    if (!contents) return false;
    contents->text =
        WithProfileValue(contents->text, contents->FromCaller(section), contents->FromCaller(key),
                         contents->FromCaller(value), contents->Charset());
    const std::optional<std::string> encoded = EncodeProfile(*contents);
    return encoded && ReplaceStoredProfile(path, *encoded);
}

std::string ProfilePathOf(const std::string& utf8Path) { return utf8Path; }

void FlushProfileFile(const std::string&) {}

}  // namespace marupo
