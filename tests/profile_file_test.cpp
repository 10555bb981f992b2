#include "system/profile_file.h"

#include <gtest/gtest.h>

#include "file_testing.h"
#include "system/cp932.h"

namespace marupo {
namespace {

using namespace std::string_literals;

const AnsiString kSection("Marupo");
const AnsiString kKey("GC");

class ProfileFile : public testing::Test {
  protected:
    std::string Ini() const { return m_folder.Path("marupo.ini"); }
    ScratchFolder m_folder;
};

TEST_F(ProfileFile, MissingFileReadsEmptyAndAWriteCreatesIt) {
    EXPECT_TRUE(ReadProfileString(Ini(), kSection, kKey).IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(Ini()));
    ASSERT_TRUE(WriteProfileString(Ini(), kSection, kKey, ToAnsi("○○支部")));
    EXPECT_EQ(ReadBytes(Ini()), "[Marupo]\r\nGC=\x81\x9B\x81\x9B\x8E\x78\x95\x94\r\n");
    EXPECT_EQ(ReadProfileString(Ini(), kSection, kKey), ToAnsi("○○支部"));
}

TEST_F(ProfileFile, LongValuesComeBackAs2047Bytes) {
    const std::string ascii(3000, 'a');
    ASSERT_TRUE(WriteProfileString(Ini(), kSection, kKey, AnsiString(ascii)));
    EXPECT_NE(ReadBytes(Ini()).find(ascii), std::string::npos) << "written in full";
    EXPECT_EQ(ReadProfileString(Ini(), kSection, kKey).Bytes(), ascii.substr(0, 2047));

    // "a" then double-byte characters: the 2047th byte is the first half of one.
    std::string wide = "a";
    while (wide.size() < 3000) wide += "\x8E\x78";
    ASSERT_TRUE(WriteProfileString(Ini(), kSection, kKey, AnsiString(wide)));
    EXPECT_EQ(ReadProfileString(Ini(), kSection, kKey).Bytes(), wide.substr(0, 2047));
    wide = "ab" + wide.substr(1);  // now the cut falls inside a character
    ASSERT_TRUE(WriteProfileString(Ini(), kSection, kKey, AnsiString(wide)));
    EXPECT_EQ(ReadProfileString(Ini(), kSection, kKey).Bytes(), wide.substr(0, 2046));
}

TEST_F(ProfileFile, LineBreakInAValueIsRefusedAndNothingWritten) {
    WriteBytes(Ini(), "[Marupo]\r\nGC=old\r\n");
    for (const char* value : {"new\r\nName=evil", "x\n[Other]", "x\r"}) {
        EXPECT_FALSE(WriteProfileString(Ini(), kSection, kKey, AnsiString(value))) << value;
    }
    EXPECT_EQ(ReadBytes(Ini()), "[Marupo]\r\nGC=old\r\n");
}

// A folder where the file should be: every write is refused, on every system.
TEST_F(ProfileFile, FolderAtThePathRefusesTheWrite) {
    std::filesystem::create_directory(Ini());
    EXPECT_TRUE(ReadProfileString(Ini(), kSection, kKey).IsEmpty());
    EXPECT_FALSE(WriteProfileString(Ini(), kSection, kKey, AnsiString("x")));
    EXPECT_TRUE(std::filesystem::is_directory(Ini()));
}

#ifndef _WIN32
// The file handling of our own profile functions. On Windows the system's functions
// decide these points.

TEST_F(ProfileFile, SymbolicLinkIsWrittenThroughAndStays) {
    const std::string target = m_folder.Path("real.ini");
    WriteBytes(target, "[Marupo]\r\nGC=old\r\n");
    std::filesystem::create_symlink(target, Ini());
    ASSERT_TRUE(WriteProfileString(Ini(), kSection, kKey, AnsiString("new")));
    EXPECT_TRUE(std::filesystem::is_symlink(Ini()));
    EXPECT_EQ(ReadBytes(target), "[Marupo]\r\nGC=new\r\n");
}

TEST_F(ProfileFile, KeepsTheFilesPermissions) {
    WriteBytes(Ini(), "[Marupo]\r\nGC=old\r\n");
    chmod(Ini().c_str(), 0640);
    ASSERT_TRUE(WriteProfileString(Ini(), kSection, kKey, AnsiString("new")));
    struct stat info {};
    stat(Ini().c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Written as a user whom permissions bind: as root, a child process that becomes "nobody".
TEST_F(ProfileFile, RefusedWriteLeavesTheFileAsItWas) {
    const std::string before = "[Marupo]\r\nGC=old\r\n";
    struct Case {
        const char* name;
        mode_t fileMode;
        mode_t folderMode;
    };
    for (const Case& c :
         {Case{"read-only file", 0444, 0777}, Case{"read-only folder", 0644, 0555}}) {
        SCOPED_TRACE(c.name);
        chmod(m_folder.Path().c_str(), 0755);
        WriteBytes(Ini(), before);
        chmod(Ini().c_str(), c.fileMode);
        chmod(m_folder.Path().c_str(), c.folderMode);
        if (geteuid() != 0 && access(Ini().c_str(), W_OK) == 0 && c.fileMode == 0444) {
            GTEST_SKIP()
                << "this user writes read-only files (CAP_DAC_OVERRIDE); no refusal to test";
        }
        const int status = InChildProcess(
            [&] { return WriteProfileString(Ini(), kSection, kKey, AnsiString("new")) ? 1 : 0; },
            /*unprivileged=*/true);
        if (status == 99)
            GTEST_SKIP() << "root could not become the user nobody; no refusal to test";
        EXPECT_EQ(status, 0) << "the write was not refused";
        EXPECT_EQ(ReadBytes(Ini()), before);
        EXPECT_EQ(EntryCount(m_folder.Path()), 1) << "a temporary file was left behind";
    }
}

// A disk that fills up halfway through the new contents: the old file stays whole.
TEST_F(ProfileFile, WriteFailingMidwayLeavesTheOldFile) {
    const std::string before = "[Marupo]\r\nGC=old\r\nName=n\r\n";
    WriteBytes(Ini(), before);
    const int status = InChildProcess(
        [&] {
            return WriteProfileString(Ini(), kSection, kKey, AnsiString(std::string(500, 'x'))) ? 1
                                                                                                : 0;
        },
        /*unprivileged=*/false, /*maxFileSize=*/100);
    EXPECT_EQ(status, 0) << "the failed write was reported as done";
    EXPECT_EQ(ReadBytes(Ini()), before);
    EXPECT_EQ(EntryCount(m_folder.Path()), 1);
}

// Saves killed at any moment: the file is always whole, and once the next save is done
// nothing but the file is left in the folder.
TEST_F(ProfileFile, KilledWritesLeaveNothingThatLasts) {
    WriteBytes(Ini(), "[Marupo]\r\nGC=old\r\n");
    for (int round = 0; round < 100; ++round) {
        const pid_t writer = fork();
        if (writer == 0) {
            for (int i = 0;; ++i) {
                WriteProfileString(Ini(), kSection, kKey, AnsiString(std::to_string(i)));
            }
        }
        usleep(static_cast<useconds_t>(200 + round * 37 % 3000));
        kill(writer, SIGKILL);
        waitpid(writer, nullptr, 0);
        ASSERT_EQ(ReadBytes(Ini()).rfind("[Marupo]\r\nGC=", 0), 0u) << "the file is not whole";
        ASSERT_TRUE(WriteProfileString(Ini(), kSection, kKey, AnsiString("next")));
        ASSERT_EQ(EntryCount(m_folder.Path()), 1)
            << "a temporary outlasted the next write, round " << round;
    }
    EXPECT_EQ(ReadBytes(Ini()), "[Marupo]\r\nGC=next\r\n");
}

// Files with a byte-order mark, as Notepad writes them: read as Unicode, values handed over
// in CP932, written back in the file's own encoding with its mark, every other line kept.
TEST_F(ProfileFile, FilesWithAByteOrderMarkKeepTheirEncoding) {
    const auto utf16 = [](const std::string& utf8) { return "\xFF\xFE" + *Utf8ToUtf16le(utf8); };
    const auto utf8 = [](const std::string& text) { return "\xEF\xBB\xBF" + text; };
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> encode;
    };
    const Case cases[] = {{"UTF-8", utf8}, {"UTF-16LE", utf16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Ini(), c.encode("[Other]\r\nNote=寿司🍣\r\n[Marupo]\r\nGC=○○支部\r\n"
                                   "Name=髙橋🍣\r\n"));
        EXPECT_EQ(ReadProfileString(Ini(), kSection, kKey), ToAnsi("○○支部"));
        EXPECT_EQ(ReadProfileString(Ini(), kSection, AnsiString("Name")).Bytes(),
                  ToAnsi("髙橋").Bytes() + "?")
            << "a character that CP932 cannot hold reads as \"?\"";

        ASSERT_TRUE(WriteProfileString(Ini(), kSection, kKey, ToAnsi("見本")));
        ASSERT_TRUE(WriteProfileString(Ini(), kSection, AnsiString("FontSize"), AnsiString("8")));
        EXPECT_EQ(ReadBytes(Ini()),
                  c.encode("[Other]\r\nNote=寿司🍣\r\n[Marupo]\r\nGC=見本\r\nName=髙橋🍣\r\n"
                           "FontSize=8\r\n"));
    }
}

TEST_F(ProfileFile, BrokenUtf16IsLeftAloneAndItsWriteRefused) {
    const std::string broken = "\xFF\xFE[\x00M\x00]\x00\x00\xD8";  // a lone surrogate
    WriteBytes(Ini(), broken);
    EXPECT_TRUE(ReadProfileString(Ini(), kSection, kKey).IsEmpty());
    EXPECT_FALSE(WriteProfileString(Ini(), kSection, kKey, AnsiString("x")));
    EXPECT_EQ(ReadBytes(Ini()), broken);
}

#endif  // the file handling of our own profile functions

// A value handed to a C string ends at its first NUL; what comes after it is not read.
TEST_F(ProfileFile, ValueEndsAtItsFirstNul) {
    WriteBytes(Ini(), "[Marupo]\r\nGC=A\0B\r\nName=\0\r\n"s);
    EXPECT_EQ(ReadProfileString(Ini(), kSection, kKey).Bytes(), "A");
    EXPECT_EQ(ReadProfileString(Ini(), kSection, AnsiString("Name")).Bytes(), "");
}

}  // namespace
}  // namespace marupo
