#pragma once

#include <string>
#include <string_view>

namespace marupo {

// The full path of the running program, as the system reports it: on Windows in the ANSI
// code page, as the profile functions take it (profile_file.h).
std::string ExecutablePath();
// The same in UTF-8, whatever characters it holds, as the renderer's paths all are.
std::string ExecutablePathUtf8();

// How the system spells paths: the characters that end a folder (or drive) name, and
// whether paths are bytes of the ANSI code page, whose second bytes of a double-byte
// character are never taken for one of them ("\" is such a second byte in code page 932).
struct PathRules {
    std::string_view folderMarks;
    bool ansiDoubleByte;
};
inline constexpr PathRules kPosixPaths{"/", false};
inline constexpr PathRules kWindowsPaths{"\\:", true};

// The rules of the system the program runs on.
PathRules SystemPathRules();

}  // namespace marupo
