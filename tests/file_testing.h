#pragma once

#ifndef _WIN32
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

namespace marupo {

inline std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// How many files and folders the folder holds.
inline std::ptrdiff_t EntryCount(const std::string& folder) {
    return std::distance(std::filesystem::directory_iterator(folder),
                         std::filesystem::directory_iterator());
}

// A fresh folder under the system's temporary folder that any user may enter, so that
// work done as an unprivileged user can reach the files in it.
class ScratchFolder {
  public:
#ifndef _WIN32
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "marupo-test-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        chmod(m_path.c_str(), 0755);
    }
    ~ScratchFolder() {
        chmod(m_path.c_str(), 0755);
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored)) {
            chmod(entry.path().c_str(), 0755);
        }
        std::filesystem::remove_all(m_path, ignored);
    }
    static constexpr const char* kSeparator = "/";
#else
    ScratchFolder() {
        std::random_device random;
        for (;;) {
            const auto path = std::filesystem::temp_directory_path() /
                              ("marupo-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(path)) {
                m_path = path.string();
                break;
            }
        }
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    static constexpr const char* kSeparator = "\\";
#endif
    std::string Path(const std::string& name) const { return m_path + kSeparator + name; }
    const std::string& Path() const { return m_path; }

  private:
    std::string m_path;
};

#ifndef _WIN32
// Runs work in a child process and returns its exit status; a check inside the child
// reports through that status. As root the child first becomes the user "nobody", so that
// file permissions bind it; a limit on file size can be set for it too.
inline int InChildProcess(const std::function<int()>& work, bool unprivileged,
                          rlim_t maxFileSize = RLIM_INFINITY) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (unprivileged && geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
                setresuid(kNobody, kNobody, kNobody) != 0) {
                _exit(99);
            }
        }
        if (maxFileSize != RLIM_INFINITY) {
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
            const rlimit limit{maxFileSize, maxFileSize};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        _exit(work());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
#endif

}  // namespace marupo
