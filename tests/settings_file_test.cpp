/*
 * Tests where the settings file is found, and how LoadSettings and SaveSettings move the keys GC,
 * Name and FontSize between that file and a window's edit fields. RecordingFields implements
 * StampFields over plain members and logs each setter call, so a test sees both the values left
 * and which setters ran, in order. A Name that is missing or empty marks a first run: the fields'
 * own values are written to the file and no setter is called. Loading sets the texts before the
 * font size, so a bad size throws after the texts are in. Saving writes the keys in order and
 * stops at the first refused one.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "file_testing.h"
#include "system/cp932.h"
#include "system/exception.h"
#include "system/profile_file.h"
#include "system/user_folders.h"

namespace marupo {
namespace {

using namespace std::string_literals;

// Edit fields as the window's design gives them, recording what the settings do to them.
class RecordingFields : public StampFields {
  public:
    // These defaults are the design values. A first run stores them unchanged.
    AnsiString top = ToAnsi("○○支部");
    AnsiString bottom = ToAnsi("見本花子");
    int topSize = 10;
    int bottomSize = 10;
    // Set only by ApplyPreset. It stays null when a load sets the two sizes one by one.
    const SizePreset* preset = nullptr;
    std::vector<std::string> calls;

    AnsiString TopText() const override { return top; }
    AnsiString BottomText() const override { return bottom; }
    // SaveSettings stores this size as FontSize. The bottom size is never read for saving.
    int TopFontSize() const override { return topSize; }
    // The comma operator keeps each assignment and its log entry in one statement.
    void SetTopText(const AnsiString& text) override { top = text, calls.push_back("SetTopText"); }
    void SetBottomText(const AnsiString& text) override {
        bottom = text, calls.push_back("SetBottomText");
    }
    void SetTopFontSize(int points) override {
        topSize = points, calls.push_back("SetTopFontSize");
    }
    void SetBottomFontSize(int points) override {
        bottomSize = points, calls.push_back("SetBottomFontSize");
    }
    void ApplyPreset(const SizePreset& p) override {
        // A preset sets both sizes at once, which is what the tests expect after a load that finds
        // a preset size.
        preset = &p, topSize = bottomSize = p.fontSize, calls.push_back("ApplyPreset");
    }
};

// Reads through the profile functions rather than raw bytes, so the check holds whatever line form
// the file has.
std::string ReadProfileValueOf(const std::string& path, const char* key) {
    return ReadProfileString(path, AnsiString("Marupo"), AnsiString(key)).Bytes();
}

// What a first run leaves: the design texts in CP932, then FontSize 10, in the order GC, Name,
// FontSize, with CRLF line ends.
const std::string kFirstRunFile =
    "[Marupo]\r\nGC=\x81\x9B\x81\x9B\x8E\x78\x95\x94\r\nName=\x8C\xA9\x96\x7B\x89\xD4\x8E\x71\r\n"
    "FontSize=10\r\n";

// Only the last name's extension is replaced by ".ini". A dot in a folder name is no extension, so
// "/opt/my.dir/marupo" gets ".ini" appended. Under POSIX rules a backslash belongs to the name: in
// "/opt/a\\b.c\\marupo" the last dot sits in "b.c\\marupo", so "c\\marupo" is what gets replaced.
// Under Windows rules a drive prefix like "D:" also ends the folder part, and a 5C byte that is a
// CP932 second byte is no folder mark.
TEST(SettingsPath, ExtensionReplacedOrAppended) {
    struct Case {
        PathRules rules;
        const char* executable;
        const char* settings;
    };
    const Case cases[] = {
        {kPosixPaths, "/opt/tools/marupo", "/opt/tools/marupo.ini"},
        {kPosixPaths, "/opt/my.dir/marupo", "/opt/my.dir/marupo.ini"},
        {kPosixPaths, "/opt/tools/stamp.exe", "/opt/tools/stamp.ini"},
        {kPosixPaths, "/opt/tools/stamp.old.exe", "/opt/tools/stamp.old.ini"},
        {kPosixPaths, "marupo", "marupo.ini"},
        {kPosixPaths, "", ".ini"},
        {kPosixPaths, "/opt/a\\b.c\\marupo", "/opt/a\\b.ini"},  // "\\" is a name's character
        {kWindowsPaths, "D:\\Tools\\stamp.exe", "D:\\Tools\\stamp.ini"},
        {kWindowsPaths, "D:\\Tools\\stamp.old.exe", "D:\\Tools\\stamp.old.ini"},
        {kWindowsPaths, "D:\\my.dir\\stamp", "D:\\my.dir\\stamp.ini"},
        {kWindowsPaths, "D:stamp", "D:stamp.ini"},
        {kWindowsPaths, "C:.\\x", "C:.\\x.ini"},
        // 表 is 95 5C: its second byte is no folder mark, so the "." before it counts.
        {kWindowsPaths, "C:\\a.\x95\x5C", "C:\\a.ini"},
        // 能 is 94 5C, then a real folder mark ends the name with the dot.
        {kWindowsPaths, "C:\\b.\x94\x5C\\x", "C:\\b.\x94\x5C\\x.ini"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsPathFor(c.executable, c.rules), c.settings) << c.executable;
    }
    // Called without rules, the function uses the running system's rules. Both rule sets give the
    // same result for this name.
    EXPECT_EQ(SettingsPathFor("stamp.exe"), "stamp.ini") << "the running system's rules";
}

// The renderer finds the window's file beside itself under the window's name.
TEST(SettingsPath, BesideTheRendererUnderTheWindowsName) {
    struct Case {
        PathRules rules;
        const char* executable;
        const char* settings;
    };
    // The file name becomes "marupo.ini" whatever the renderer is called, and the folder part is
    // split by the same rules as above. In the last case, "a\x95\x5C.exe" is one name because its
    // 5C is part of a character, so only "C:\\" is kept.
    const Case cases[] = {
        {kPosixPaths, "/usr/bin/marupo-render", "/usr/bin/marupo.ini"},
        {kPosixPaths, "/opt/my.dir/marupo-render", "/opt/my.dir/marupo.ini"},
        {kPosixPaths, "marupo-render", "marupo.ini"},
        {kWindowsPaths, "D:\\Tools\\marupo-render.exe", "D:\\Tools\\marupo.ini"},
        {kWindowsPaths, "D:marupo-render.exe", "D:marupo.ini"},
        // 表 is 95 5C: its second byte ends no folder name.
        {kWindowsPaths, "C:\\\x95\x5C\\marupo-render.exe", "C:\\\x95\x5C\\marupo.ini"},
        {kWindowsPaths, "C:\\a\x95\x5C.exe", "C:\\marupo.ini"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsPathBeside(c.executable, c.rules), c.settings) << c.executable;
    }
}

TEST(SettingsPath, InTheUsersConfigurationFolder) {
    struct Case {
        const char* xdgConfigHome;
        const char* home;
        const char* settings;  // "" where there is no place
    };
    // Null means an unset variable. XDG_CONFIG_HOME is used only when set, non-empty and absolute;
    // otherwise HOME + "/.config" is used. A trailing "/" is not doubled. Where neither gives a
    // place, ConfigHomeFrom returns empty and no settings path is made.
    const Case cases[] = {
        {nullptr, "/home/hanako", "/home/hanako/.config/marupo/marupo.ini"},
        {nullptr, "/home/hanako/", "/home/hanako/.config/marupo/marupo.ini"},
        {"", "/home/hanako", "/home/hanako/.config/marupo/marupo.ini"},
        {"/srv/conf", "/home/hanako", "/srv/conf/marupo/marupo.ini"},
        {"/srv/conf/", "/home/hanako", "/srv/conf/marupo/marupo.ini"},
        {"/srv/設定", nullptr, "/srv/設定/marupo/marupo.ini"},
        // A relative XDG_CONFIG_HOME is no place by the rules: it is ignored.
        {"conf", "/home/hanako", "/home/hanako/.config/marupo/marupo.ini"},
        {"conf", nullptr, ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        const std::string home = ConfigHomeFrom(c.xdgConfigHome, c.home);
        EXPECT_EQ(home.empty() ? "" : SettingsPathIn(home), c.settings)
            << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)") << ", "
            << (c.home ? c.home : "(unset)");
    }
}

// Each test gets fresh design-valued fields and its own scratch folder, with Ini() inside it.
class Settings : public testing::Test {
  protected:
    std::string Ini() const { return m_folder.Path("marupo.ini"); }
    RecordingFields m_fields;
    ScratchFolder m_folder;
};

TEST_F(Settings, FirstRunStoresTheDesignValuesAndChangesNothing) {
    // No file yet, so there is no Name: a first run.
    LoadSettings(m_fields, Ini());
    EXPECT_EQ(ReadBytes(Ini()), kFirstRunFile);
    EXPECT_TRUE(m_fields.calls.empty());

    RecordingFields next;  // the second start applies the normal preset
    LoadSettings(next, Ini());
    // The second start finds Name set and FontSize 10, a preset size, so ApplyPreset runs.
    ASSERT_NE(next.preset, nullptr);
    EXPECT_EQ(next.preset->fontSize, 10);
    EXPECT_EQ(next.top, ToAnsi("○○支部"));
}

// None of these files has a non-empty Name in [Marupo]. GC and FontSize are therefore overwritten
// with the design values, even where the file held others (GC=x, FontSize=16).
TEST_F(Settings, NameAloneDecidesAFirstRun) {
    for (const char* file :
         {"[Marupo]\r\nGC=x\r\nFontSize=16\r\n", "[Marupo]\r\nGC=x\r\nName=\r\nFontSize=16\r\n",
          "[Other]\r\nName=x\r\n"}) {
        SCOPED_TRACE(file);
        WriteBytes(Ini(), file);
        RecordingFields fields;
        LoadSettings(fields, Ini());
        EXPECT_TRUE(fields.calls.empty());
        EXPECT_EQ(ReadProfileValueOf(Ini(), "GC"), "\x81\x9B\x81\x9B\x8E\x78\x95\x94");
        EXPECT_EQ(ReadProfileValueOf(Ini(), "FontSize"), "10");
    }
}

TEST_F(Settings, StoredValuesLoad) {
    struct Case {
        const char* name;
        std::string file;
        std::string top;
        int fontSize;
        std::optional<int> preset;
    };
    // In these cases sizes 8, 10 and 16 match a preset, while 12 and 1 do not. Blanks before the
    // number (kept by the quotes) and a "+" are accepted. A NUL ends a value, so "1\0 6" reads as
    // 1. A missing GC loads as empty text, and it is still no first run, because Name is present.
    const Case cases[] = {
        {"large", "[Marupo]\r\nGC=\x8E\x78\r\nName=n\r\nFontSize=16\r\n", "\x8E\x78", 16, 16},
        {"small", "[Marupo]\r\nGC=a\r\nName=n\r\nFontSize=8\r\n", "a", 8, 8},
        {"no preset", "[Marupo]\r\nGC=a\r\nName=n\r\nFontSize=12\r\n", "a", 12, std::nullopt},
        {"blanks before", "[Marupo]\r\nGC=a\r\nName=n\r\nFontSize=\"  16\"\r\n", "a", 16, 16},
        {"plus sign", "[Marupo]\r\nGC=a\r\nName=n\r\nFontSize=+16\r\n", "a", 16, 16},
        {"GC missing", "[Marupo]\r\nName=n\r\nFontSize=10\r\n", "", 10, 10},
        {"NUL in values", "[Marupo]\r\nGC=a\0b\r\nName=n\r\nFontSize=1\0 6\r\n"s, "a", 1,
         std::nullopt},
        {"UTF-8 with a mark", "\xEF\xBB\xBF[Marupo]\r\nGC=支\r\nName=n\r\nFontSize=16\r\n",
         "\x8E\x78", 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Ini(), c.file);
        RecordingFields fields;
        LoadSettings(fields, Ini());
        EXPECT_EQ(fields.top.Bytes(), c.top);
        EXPECT_EQ(fields.bottom.Bytes(), "n");
        EXPECT_EQ(fields.topSize, c.fontSize);
        EXPECT_EQ(fields.bottomSize, c.fontSize);
        // Compares the applied preset's size, or nullopt where none was applied.
        EXPECT_EQ(fields.preset ? std::optional(fields.preset->fontSize) : std::nullopt, c.preset);
        EXPECT_EQ(ReadBytes(Ini()), c.file) << "loading wrote to the file";
    }
}

// The texts are in the fields before the font size fails; the fonts are untouched.
TEST_F(Settings, FontSizeThatIsNoIntegerFailsAfterTheTexts) {
    // Refused sizes: empty, trailing letters, an inner blank, and 2147483648, one past the largest
    // 32-bit int. The message quotes the value as read.
    for (const char* value : {"", "16a", "1 6", "2147483648"}) {
        SCOPED_TRACE(value);
        const std::string file =
            std::string("[Marupo]\r\nGC=a\r\nName=n\r\nFontSize=") + value + "\r\n";
        WriteBytes(Ini(), file);
        RecordingFields fields;
        try {
            LoadSettings(fields, Ini());
            ADD_FAILURE() << "no EConvertError";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), std::string("'") + value + "' は整数ではありません");
        }
        // Only the two text setters ran, in order, before the throw, and the file was not written.
        EXPECT_EQ(fields.calls, (std::vector<std::string>{"SetTopText", "SetBottomText"}));
        EXPECT_EQ(ReadBytes(Ini()), file);
    }
    // A missing FontSize reads as empty, so it fails the same way.
    WriteBytes(Ini(), "[Marupo]\r\nName=n\r\n");  // missing altogether
    RecordingFields fields;
    EXPECT_THROW(LoadSettings(fields, Ini()), EConvertError);
}

// A value read up to its NUL is saved again like any other.
TEST_F(Settings, SaveAfterLoadingAValueWithANulWorks) {
    // Reading stops at the NUL, so the top text loads as "A" and is saved as "A".
    WriteBytes(Ini(), "[Marupo]\r\nGC=A\0B\r\nName=C\r\nFontSize=10\r\n"s);
    RecordingFields fields;
    LoadSettings(fields, Ini());
    EXPECT_NO_THROW(SaveSettings(fields, Ini()));
#ifdef _WIN32
    // The system's functions leave a line alone whose value reads as the one written.
    EXPECT_EQ(ReadBytes(Ini()), "[Marupo]\r\nGC=A\0B\r\nName=C\r\nFontSize=10\r\n"s);
#else
    // Here the whole line is written again, so the bytes after the NUL are gone.
    EXPECT_EQ(ReadBytes(Ini()), "[Marupo]\r\nGC=A\r\nName=C\r\nFontSize=10\r\n");
#endif
    RecordingFields again;
    LoadSettings(again, Ini());
    EXPECT_EQ(again.top.Bytes(), "A");
}

TEST_F(Settings, SaveWritesTheThreeKeysInOrder) {
    m_fields.top = AnsiString();
    m_fields.topSize = 16;
    m_fields.bottomSize = 8;  // never written: the top field's size is the one record
    // Keys go in the order GC, Name, FontSize, even into a new file. An empty top text is stored
    // as "GC=".
    SaveSettings(m_fields, Ini());
    EXPECT_EQ(ReadBytes(Ini()),
              "[Marupo]\r\nGC=\r\nName=\x8C\xA9\x96\x7B\x89\xD4\x8E\x71\r\nFontSize=16\r\n");

    RecordingFields next;
    LoadSettings(next, Ini());
    // Name is set, so the empty GC loads as an empty text rather than causing a first run.
    EXPECT_TRUE(next.top.IsEmpty());
    // Both sizes come from the one FontSize.
    EXPECT_EQ(next.bottomSize, 16);
}

TEST_F(Settings, LongTextComesBackAsItsFirst2047Bytes) {
    m_fields.top = AnsiString(std::string(3000, 'a'));
    SaveSettings(m_fields, Ini());
    RecordingFields next;
    LoadSettings(next, Ini());
    // The whole 3000 bytes are written; the cut to 2047 happens on reading.
    EXPECT_EQ(next.top.Bytes(), std::string(2047, 'a'));
}

TEST_F(Settings, ClearedNameMakesTheNextStartAFirstRun) {
    m_fields.bottom = AnsiString();
    m_fields.topSize = 16;
    // The empty Name is saved as such. The next load then treats the file as a first run and
    // rewrites it with the design values, dropping the saved 16.
    SaveSettings(m_fields, Ini());
    RecordingFields next;
    LoadSettings(next, Ini());
    EXPECT_TRUE(next.calls.empty());
    EXPECT_EQ(ReadBytes(Ini()), kFirstRunFile);
}

// Keys before the refused one stay written, the ones after it are not tried.
TEST_F(Settings, WriteErrorStopsAtTheRefusedKey) {
    // The line break in Name makes its write refused. GC is already written at that point, and
    // FontSize is never tried.
    m_fields.bottom = AnsiString("line\r\nbreak");
    try {
        SaveSettings(m_fields, Ini());
        ADD_FAILURE() << "no EIniFileException";
    } catch (const EIniFileException& e) {
        // The message names the settings file's path.
        EXPECT_EQ(e.Message(), Ini() + " に書き込めません");
    }
    EXPECT_EQ(ReadBytes(Ini()), "[Marupo]\r\nGC=\x81\x9B\x81\x9B\x8E\x78\x95\x94\r\n");
}

// The configuration folder of a new user is not there yet: the first save makes it and
// every folder above it that is missing, for the owner alone, and leaves the rest alone.
TEST_F(Settings, FirstSaveMakesTheMissingFolders) {
    // Two folder levels below the scratch folder, neither of them existing yet.
    const std::string ini = m_folder.Path(".config") + ScratchFolder::kSeparator + "marupo" +
                            ScratchFolder::kSeparator + "marupo.ini";
#ifndef _WIN32
    // An unusual mode on the existing folder shows whether the save changed it.
    chmod(m_folder.Path().c_str(), 0751);
#endif
    SaveSettings(m_fields, ini);
    EXPECT_EQ(ReadBytes(ini), kFirstRunFile);
#ifndef _WIN32
    for (const char* folder : {".config", ".config/marupo"}) {
        struct stat status {};
        ASSERT_EQ(stat(m_folder.Path(folder).c_str(), &status), 0) << folder;
        // Each folder made gets mode 0700: read, write and search for the owner only.
        EXPECT_EQ(status.st_mode & 0777, 0700u) << folder;
    }
    struct stat top {};
    stat(m_folder.Path().c_str(), &top);
    EXPECT_EQ(top.st_mode & 0777, 0751u) << "a folder that was there changed";
#endif
}

// A plain file named .config blocks the folder. SaveSettings reports this as a write error on the
// settings path and leaves that file as it was.
TEST_F(Settings, FolderThatCannotBeMadeIsAWriteError) {
    WriteBytes(m_folder.Path(".config"), "a file where the folder would be");
    const std::string ini = m_folder.Path(".config") + ScratchFolder::kSeparator + "marupo" +
                            ScratchFolder::kSeparator + "marupo.ini";
    try {
        SaveSettings(m_fields, ini);
        ADD_FAILURE() << "no write error";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), ini + " に書き込めません");
    }
    EXPECT_EQ(ReadBytes(m_folder.Path(".config")), "a file where the folder would be");
}

#ifndef _WIN32
// As root under Wine a read-only file is still written, so the refusals are tested here.

// A read-only home: the folder is refused, and the user is told which file.
TEST_F(Settings, ReadOnlyHomeIsAWriteErrorNamingTheFile) {
    // The home folder is read-only, so .config cannot be made. The child returns 0 for the
    // expected error, 2 for a wrong message and 1 when no error came. InChildProcess gives 99 when
    // the switch to nobody failed.
    chmod(m_folder.Path().c_str(), 0555);
    const std::string ini = m_folder.Path(".config/marupo/marupo.ini");
    const int status = InChildProcess(
        [&] {
            try {
                SaveSettings(m_fields, ini);
            } catch (const EIniFileException& e) {
                return e.Message() == ini + " に書き込めません" ? 0 : 2;
            }
            return 1;
        },
        /*unprivileged=*/true);
    if (status == 99) GTEST_SKIP() << "root could not become the user nobody; no refusal to test";
    // Only a non-root user can reach this with 1: one whose capabilities override permissions. A
    // root run must have been bound as nobody.
    if (status == 1 && geteuid() != 0)
        GTEST_SKIP() << "this user writes into read-only folders (CAP_DAC_OVERRIDE); no refusal to test";
    EXPECT_EQ(status, 0) << "1: no write error; 2: wrong message";
    // The refused save made no folder at all.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path(".config")));
}

TEST_F(Settings, ReadOnlyFileIsReportedAndKeepsItsBytes) {
    const std::string before = "[Marupo]\r\nGC=old\r\nName=n\r\nFontSize=8\r\n";
    WriteBytes(Ini(), before);
    chmod(Ini().c_str(), 0444);
    // Checked before the child runs: a non-root user who can still write the read-only file has no
    // refusal to show.
    if (geteuid() != 0 && access(Ini().c_str(), W_OK) == 0) {
        GTEST_SKIP() << "this user writes read-only files (CAP_DAC_OVERRIDE); no refusal to test";
    }
    const int status = InChildProcess(
        [&] {
            try {
                SaveSettings(m_fields, Ini());
            } catch (const EIniFileException& e) {
                return e.Message() == Ini() + " に書き込めません" ? 0 : 2;
            }
            return 1;
        },
        /*unprivileged=*/true);
    if (status == 99) GTEST_SKIP() << "root could not become the user nobody; no refusal to test";
    EXPECT_EQ(status, 0) << "1: no write error; 2: wrong message";
    // The refused save leaves the old bytes in place.
    EXPECT_EQ(ReadBytes(Ini()), before);
}
#endif

}  // namespace
}  // namespace marupo
