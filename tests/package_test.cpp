// The packages a user installs, as Debian's tools and a user's machine see them: what they
// hold, what the checkers say of them, and the installed program run by a user with an
// empty home, on X and as a Wayland client. The packages are those that `sh scripts/package`
// made in dist/; without them the tests skip, unless MARUPO_REQUIRE_PACKAGES is set, as
// scripts/test sets it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "file_testing.h"
#include "process_testing.h"
#include "stamp/draw_stamp.h"
#include "system/cp932.h"
#include "widgets/qt/qt_surface.h"
#include "x_testing.h"

namespace marupo {
namespace {

const QString kVersion = QStringLiteral(MARUPO_VERSION);
constexpr uid_t kNobody = 65534;

const std::string kFirstRunFile =
    "[Marupo]\r\nGC=\x81\x9B\x81\x9B\x8E\x78\x95\x94\r\nName=\x8C\xA9\x96\x7B\x89\xD4\x8E\x71\r\n"
    "FontSize=10\r\n";

QString Deb() { return QStringLiteral(MARUPO_DEFAULT_DIST "/marupo_" MARUPO_VERSION "_amd64.deb"); }
QString Zip() {
    return QStringLiteral(MARUPO_DEFAULT_DIST "/marupo-" MARUPO_VERSION "-windows-x64.zip");
}

QImage Expected(const char* top, const char* bottom, int fontSize) {
    std::unique_ptr<TBitmap> picture;
    DrawStamp(picture, {}, {ToAnsi(top), ToAnsi(bottom), Now(), fontSize}, AnsiString("/"));
    return ImageOf(*picture).copy();
}

QImage FromPng(const QByteArray& png) {
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

// The lines of a tool's report that are findings, of any level.
QStringList Findings(const QString& report) {
    QStringList findings;
    for (const QString& line : report.split('\n')) {
        if (QRegularExpression("^[EWIPX]: ").match(line).hasMatch()) findings << line;
    }
    return findings;
}

class Packages : public testing::Test {
  protected:
    void SetUp() override {
        for (const QString& package : {Deb(), Zip()}) {
            if (QFile::exists(package)) continue;
            if (!qEnvironmentVariableIsEmpty("MARUPO_REQUIRE_PACKAGES"))
                FAIL() << package.toStdString() << " is missing: sh scripts/package makes it";
            GTEST_SKIP() << package.toStdString() << " is missing: sh scripts/package makes it";
        }
    }

    // The Debian package unpacked as dpkg would install it, under a folder of the test's.
    QString Unpacked() {
        const QString root = QString::fromStdString(m_folder.Path("root"));
        if (!QFile::exists(root)) {
            const Finished unpack = RunToEnd("dpkg-deb", {"-x", Deb(), root});
            EXPECT_EQ(unpack.status, 0) << unpack.errors.toStdString();
        }
        return root;
    }

    ScratchFolder m_folder;
};

TEST_F(Packages, DebHoldsWhatTheDesktopNeedsAndNothingElse) {
    const Finished contents = RunToEnd("dpkg-deb", {"--contents", Deb()});
    ASSERT_EQ(contents.status, 0) << contents.errors.toStdString();
    QStringList files;
    for (const QString& line : contents.out.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith('d')) continue;
        files << line.section(' ', -1).mid(1);  // "./usr/bin/marupo" → "/usr/bin/marupo"
        EXPECT_TRUE(line.contains(" root/root ")) << line.toStdString();
    }
    files.sort();
    QStringList expected{
        "/usr/bin/marupo",
        "/usr/bin/marupo-render",
        "/usr/lib/x86_64-linux-gnu/marupo/marupo-pdf.so",
        "/usr/share/applications/marupo.desktop",
        "/usr/share/doc/marupo/changelog.gz",
        "/usr/share/doc/marupo/copyright",
        "/usr/share/icons/hicolor/scalable/apps/marupo.svg",
        "/usr/share/locale/ja/LC_MESSAGES/marupo.mo",
        "/usr/share/man/ja/man1/marupo-render.1.gz",
        "/usr/share/man/ja/man1/marupo.1.gz",
        "/usr/share/man/man1/marupo-render.1.gz",
        "/usr/share/man/man1/marupo.1.gz",
        "/usr/share/metainfo/io.github.marupo.Marupo.metainfo.xml",
    };
    for (const char* size : {"16", "24", "32", "48", "256"})
        expected << QString("/usr/share/icons/hicolor/%1x%1/apps/marupo.png").arg(size);
    expected.sort();
    EXPECT_EQ(files, expected);
}

TEST_F(Packages, DebDependsOnItsLibrariesAndTheFonts) {
    const auto field = [](const char* name) {
        return RunToEnd("dpkg-deb", {"-f", Deb(), name}).out.trimmed();
    };
    EXPECT_EQ(field("Package"), "marupo");
    EXPECT_EQ(field("Version"), kVersion);
    EXPECT_EQ(field("Architecture"), "amd64");
    EXPECT_EQ(field("Recommends"), "qt6-wayland");
    QStringList depends;
    for (const QString& part : field("Depends").split(','))
        depends << part.trimmed().section(' ', 0, 0);
    for (const char* package : {"fonts-ipafont-mincho", "fonts-ipafont-gothic", "libc6",
                                "libqt6core6", "libqt6gui6", "libqt6widgets6", "libfreetype6",
                                "libfontconfig1", "libpng16-16", "libqpdf29", "libstdc++6"}) {
        EXPECT_TRUE(depends.contains(package))
            << package << " missing from " << depends.join(", ").toStdString();
    }
    EXPECT_FALSE(depends.contains("libqt6svg6"))
        << "the vectors are written by the renderer itself";
}

// The renderer starts without the window's toolkit, and loads qpdf only to stamp a file.
TEST_F(Packages, RendererStartsWithoutQtOrQpdf) {
    const Finished dynamic =
        RunToEnd("readelf", {"--dynamic", Unpacked() + "/usr/bin/marupo-render"});
    ASSERT_EQ(dynamic.status, 0) << dynamic.errors.toStdString();
    const QRegularExpression needed(R"(\(NEEDED\).*\[(.*)\])");
    QStringList libraries;
    for (auto it = needed.globalMatch(dynamic.out); it.hasNext();)
        libraries << it.next().captured(1);
    ASSERT_FALSE(libraries.isEmpty()) << dynamic.out.toStdString();
    for (const QString& library : libraries) {
        EXPECT_FALSE(library.startsWith("libQt6") || library.startsWith("libqpdf"))
            << library.toStdString();
    }
    // It finds its Japanese messages where the package puts them.
    const Finished japanese = RunToEnd(
        "env", {"LC_ALL=ja_JP.UTF-8", Unpacked() + "/usr/bin/marupo-render", "--font-size", "大"});
    EXPECT_EQ(japanese.status, 2);
    EXPECT_TRUE(japanese.errors.contains(QString::fromUtf8("は大きさではありません")))
        << japanese.errors.toStdString();
}

// Debian's own checker, at its most particular: not an error, a warning or a note.
TEST_F(Packages, LintianFindsNothing) {
    if (!Installed("lintian"))
        GTEST_SKIP() << "lintian is not installed (scripts/setup installs it)";
    const Finished run = RunToEnd("lintian", {"--pedantic", "--display-info", Deb()}, 300000);
    ASSERT_NE(run.status, -1) << run.errors.toStdString();
    EXPECT_EQ(Findings(run.out + run.errors), QStringList()) << run.out.toStdString();
    EXPECT_EQ(run.status, 0) << run.errors.toStdString();
}

TEST_F(Packages, DesktopEntryAndMetadataPassTheirValidators) {
    for (const char* tool : {"desktop-file-validate", "appstreamcli"}) {
        if (!Installed(tool))
            GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
    }
    const QString root = Unpacked();
    const QString desktop = root + "/usr/share/applications/marupo.desktop";
    const Finished entry = RunToEnd("desktop-file-validate", {desktop});
    EXPECT_EQ(entry.status, 0) << entry.out.toStdString();
    EXPECT_FALSE(entry.out.contains("error")) << entry.out.toStdString();
    const QString text =
        QString::fromUtf8(QByteArray::fromStdString(ReadBytes(desktop.toStdString())));
    for (const char* line : {"Name=マルポ", "Name[en]=Marupo", "Exec=marupo", "Icon=marupo",
                             "Categories=Office;Utility;"}) {
        EXPECT_TRUE(text.split('\n').contains(QString::fromUtf8(line))) << line;
    }

    const QString metainfo = root + "/usr/share/metainfo/io.github.marupo.Marupo.metainfo.xml";
    const Finished validated = RunToEnd("appstreamcli", {"validate", "--no-net", metainfo});
    EXPECT_EQ(validated.status, 0) << validated.out.toStdString();
    // The newest release is this version, and so is the changelog's newest entry.
    QFile file(metainfo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString release;
    QStringList languages;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("release") && release.isEmpty())
            release = xml.attributes().value("version").toString();
        if (xml.name() == QLatin1String("summary"))
            languages << xml.attributes().value("xml:lang").toString();
    }
    EXPECT_EQ(release, kVersion);
    EXPECT_EQ(languages, QStringList({"", "en"})) << "the Japanese summary, then the English";
    const Finished changelog = RunToEnd("zcat", {root + "/usr/share/doc/marupo/changelog.gz"});
    EXPECT_TRUE(changelog.out.startsWith("marupo (" + kVersion + ") "))
        << changelog.out.toStdString();
    for (const char* page :
         {"man1/marupo", "man1/marupo-render", "ja/man1/marupo", "ja/man1/marupo-render"}) {
        const Finished manual = RunToEnd("zcat", {root + "/usr/share/man/" + page + ".1.gz"});
        EXPECT_TRUE(manual.out.contains("\"marupo " + kVersion + "\"")) << page;
    }
}

// Notepad's own text: a byte-order mark, then lines that all end in CR LF.
void ExpectNotepadText(const std::string& bytes, bool byteOrderMark) {
    EXPECT_EQ(bytes.starts_with("\xEF\xBB\xBF"), byteOrderMark);
    for (std::size_t at = bytes.find('\n'); at != std::string::npos;
         at = bytes.find('\n', at + 1)) {
        ASSERT_TRUE(at > 0 && bytes[at - 1] == '\r') << "a line ends in LF alone at byte " << at;
    }
}

TEST_F(Packages, ZipHoldsBothProgramsAReadmeForNotepadAndTheLicence) {
    for (const char* tool : {"unzip", "wrestool"}) {
        if (!Installed(tool))
            GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
    }
    const QString top = "marupo-" + kVersion + "-windows-x64/";
    QStringList listed = RunToEnd("unzip", {"-Z1", Zip()}).out.split('\n', Qt::SkipEmptyParts);
    listed.removeIf([](const QString& entry) { return entry.endsWith('/'); });  // the folders
    listed.sort();
    EXPECT_EQ(listed,
              QStringList({top + "LICENSE.txt", top + "README.txt", top + "THIRD-PARTY-NOTICES.txt",
                           top + "locale/ja/LC_MESSAGES/marupo.mo", top + "marupo-pdf.dll",
                           top + "marupo-render.exe", top + "marupo.exe"}));
    const QString folder = QString::fromStdString(m_folder.Path("zip"));
    ASSERT_EQ(RunToEnd("unzip", {"-q", Zip(), "-d", folder}).status, 0);

    const std::string readme = ReadBytes((folder + "/" + top + "README.txt").toStdString());
    ExpectNotepadText(readme, true);
    const QString text = QString::fromUtf8(QByteArray::fromStdString(readme));
    EXPECT_TRUE(text.contains("マルポ " + kVersion)) << "the version in the Japanese heading";
    const qsizetype japanese = text.indexOf(QString::fromUtf8("使い方"));
    const qsizetype english = text.indexOf("How to use it");
    EXPECT_TRUE(japanese >= 0 && english > japanese) << "Japanese first, then English";
    for (const char* mention : {"marupo.ini", "--from-settings", "--batch", "--scale"})
        EXPECT_TRUE(text.contains(mention)) << mention;
    for (const char* heading : {"■ PDF への押印", "The stamp on a PDF page"}) {
        const qsizetype at = text.indexOf(QString::fromUtf8(heading));
        EXPECT_GE(at, 0) << heading;
        for (const char* mention : {"--into", "--page", "--at", "--size", "--flatten", "--opaque",
                                    "marupo-pdf.dll", "SOURCE_DATE_EPOCH"})
            EXPECT_GE(text.indexOf(mention, at), 0) << heading << ": " << mention;
    }
    EXPECT_FALSE(text.contains("Linux")) << "the PDF page is not the Linux build's alone";
    ExpectNotepadText(ReadBytes((folder + "/" + top + "LICENSE.txt").toStdString()), false);
    const std::string notices =
        ReadBytes((folder + "/" + top + "THIRD-PARTY-NOTICES.txt").toStdString());
    ExpectNotepadText(notices, false);
    for (const char* library : {"==== qpdf", "Apache License", "==== libjpeg-turbo",
                                "Independent JPEG Group", "==== zlib", "Jean-loup Gailly",
                                "==== GNU gettext's libintl", "LESSER GENERAL PUBLIC LICENSE"})
        EXPECT_NE(notices.find(library), std::string::npos) << library;

    // The resources that Explorer and the system read: icon, version information, manifest.
    struct Case {
        const char* exe;
        bool icon;
    };
    for (const Case& c : {Case{"marupo.exe", true}, Case{"marupo-render.exe", false}}) {
        SCOPED_TRACE(c.exe);
        const QString exe = folder + "/" + top + c.exe;
        const QString listing = RunToEnd("wrestool", {"-l", exe}).out;
        EXPECT_EQ(listing.contains("[type=group_icon"), c.icon) << listing.toStdString();
        EXPECT_TRUE(listing.contains("--type=24 ")) << "no manifest";
        const Finished version = RunToEnd("wrestool", {"-x", "--raw", "--type=16", exe});
        const QByteArray utf16(reinterpret_cast<const char*>(kVersion.utf16()),
                               kVersion.size() * 2);
        EXPECT_TRUE(version.outBytes.contains(utf16))
            << "the version information lacks " << kVersion.toStdString();
    }
}

// The web page's zip: the page, its program with the face inside, and the licences; unzipped
// as dist/ has it too. Nothing it names comes from elsewhere.
TEST_F(Packages, WebZipHoldsThePageAndTheLicences) {
    const QString zip = QStringLiteral(MARUPO_DEFAULT_DIST "/marupo-web-" MARUPO_VERSION ".zip");
    if (!QFile::exists(zip)) {
        if (!qEnvironmentVariableIsEmpty("MARUPO_REQUIRE_PACKAGES"))
            FAIL() << zip.toStdString() << " is missing: sh scripts/package makes it";
        GTEST_SKIP() << zip.toStdString() << " is missing: sh scripts/package makes it";
    }
    const QString top = "marupo-web-" + kVersion + "/";
    QStringList listed = RunToEnd("unzip", {"-Z1", zip}).out.split('\n', Qt::SkipEmptyParts);
    listed.removeIf([](const QString& entry) { return entry.endsWith('/'); });
    listed.sort();
    const QStringList files{"LICENSE.txt",   "THIRD-PARTY-NOTICES.txt",
                            "face.js",       "index.html",
                            "marupo-pdf.js", "marupo.js",
                            "page.css",      "page.js",
                            "pdf.js",        "pdf.worker.js",
                            "pdf_page.js"};
    QStringList expected;
    for (const QString& file : files) expected << top + file;
    EXPECT_EQ(listed, expected);
    const QString folder = QStringLiteral(MARUPO_DEFAULT_DIST "/") + top;
    // What the stamp's page loads, compressed; the PDF module and pdf.js come with a document.
    qsizetype loaded = 0;
    for (const char* file :
         {"index.html", "page.js", "pdf_page.js", "page.css", "marupo.js", "face.js"}) {
        QFile bytes(folder + file);
        ASSERT_TRUE(bytes.open(QIODevice::ReadOnly)) << file;
        loaded += qCompress(bytes.readAll(), 9).size();
    }
    EXPECT_LE(loaded, 5'000'000) << "heavier than the page should be";
    for (const QString& file : files)
        EXPECT_TRUE(QFile::exists(folder + file)) << file.toStdString();
    const std::string page = ReadBytes((folder + "index.html").toStdString());
    EXPECT_NE(page.find("content=\"default-src 'self';"), std::string::npos) << page;
    EXPECT_EQ(page.find("://"), std::string::npos) << "the page names an address";
    const std::string notices = ReadBytes((folder + "THIRD-PARTY-NOTICES.txt").toStdString());
    for (const char* part :
         {"IPAフォントライセンスv1.0", "named apart", "The FreeType Project", "==== qpdf",
          "Apache License", "==== libjpeg-turbo", "==== zlib", "==== pdf.js", "Mozilla Foundation"})
        EXPECT_NE(notices.find(part), std::string::npos) << part;
}

// The zip as a user has it, unpacked into a folder with a Japanese name: a document with a
// Japanese name there is stamped in place, through the module beside the program.
TEST_F(Packages, ZipStampsADocumentInPlaceUnderWine) {
    for (const char* tool : {"unzip", "wine", "qpdf"}) {
        if (!Installed(tool))
            GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
    }
    const QString folder = QString::fromStdString(m_folder.Path("配布 マルポ"));
    ASSERT_EQ(RunToEnd("unzip", {"-q", Zip(), "-d", folder}).status, 0);
    const QString unpacked = folder + "/marupo-" + kVersion + "-windows-x64";
    const QString document = unpacked + QString::fromUtf8("/稟議書（第2版）.pdf");
    {
        QPdfWriter writer(document);
        QPainter page(&writer);
        page.drawText(100, 100, "report");
    }
    const std::string before = ReadBytes(document.toStdString());
    const Finished run = RunToEnd(
        "sh", {"-c", "cd \"$1\" && shift && exec sh \"$0\" \"$@\"", MARUPO_WINE_RUN, unpacked,
               unpacked + "/marupo-render.exe", "--top", "営業部", "--bottom", "山田", "--into",
               "稟議書（第2版）.pdf", "--at", "150,20", "-o", "稟議書（第2版）.pdf"});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const std::string after = ReadBytes(document.toStdString());
    EXPECT_TRUE(after.starts_with(before)) << "an incremental update";
    EXPECT_NE(after.find("/Subtype /Stamp"), std::string::npos);
    const Finished check = RunToEnd("qpdf", {"--check", document});
    EXPECT_EQ(check.status, 0) << check.out.toStdString();
}

// The installed program, started as a user would start it: the user "nobody" where the
// tests run as root, with a home of its own and nothing in it.
class InstalledProgram : public Packages {
  protected:
    void SetUp() override {
        Packages::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* tool : {"Xvfb", "xdotool", "xclip", "setpriv"}) {
            if (!Installed(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
        }
        m_root = Unpacked();
        m_home = QString::fromStdString(m_folder.Path("home"));
        ASSERT_TRUE(QDir().mkpath(m_home));
        if (geteuid() == 0) {
            ASSERT_EQ(chown(m_home.toLocal8Bit().constData(), kNobody, kNobody), 0);
        }
    }

    QProcessEnvironment UserEnvironment() const {
        QProcessEnvironment environment;
        environment.insert("HOME", m_home);
        environment.insert("PATH", "/usr/bin:/bin");
        environment.insert("LC_ALL", "C.UTF-8");
        return environment;
    }
    // The installed program's command, as nobody where the tests run as root.
    void Start(QProcess& process, const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment) const {
        QStringList command = QStringList{m_root + "/usr/bin/" + program} + arguments;
        if (geteuid() == 0) {
            command = QStringList{"setpriv", QString("--reuid=%1").arg(kNobody),
                                  QString("--regid=%1").arg(kNobody), "--clear-groups", "--"} +
                      command;
        }
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_home);
        process.start(command.first(), command.mid(1));
        process.waitForStarted(5000);
    }
    std::string Ini() const { return (m_home + "/.config/marupo/marupo.ini").toStdString(); }

    QString m_root;
    QString m_home;
};

// Each start on the test's own X server, as the desktop's menu would start it.
class InstalledOnX : public InstalledProgram {
  protected:
    void SetUp() override {
        InstalledProgram::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_server = std::make_unique<XServer>();
        if (m_server->Display().isEmpty()) GTEST_SKIP() << "no free X display for Xvfb";
    }
    void TearDown() override {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished(5000);
        }
    }
    QByteArray StartWindow(const QString& title = "Marupo") {
        QProcessEnvironment environment = UserEnvironment();
        environment.insert("DISPLAY", m_server->Display());
        Start(m_program, "marupo", {}, environment);
        return FindWindow(m_server->Display(), title, m_program);
    }
    QByteArray Press(const QByteArray& window) {
        RunTool("xclip", {"-selection", "clipboard"}, m_server->Display(),
                "text from another program");
        RunTool("xdotool", {"mousemove", "--window", window, "91", "90", "click", "1"},
                m_server->Display());
        return ClipboardPng(m_server->Display());
    }
    void Close(const QByteArray& window) {
        CloseWindow(m_server->Display(), window.toUInt());
        ASSERT_TRUE(m_program.waitForFinished(10000))
            << "closing the window did not end the program";
        EXPECT_EQ(m_program.exitCode(), 0) << m_program.readAllStandardError().toStdString();
    }

    std::unique_ptr<XServer> m_server;
    QProcess m_program;
};

TEST_F(InstalledOnX, SettingsLiveInTheUsersConfigurationFolder) {
    const QByteArray window = StartWindow();
    ASSERT_FALSE(window.isEmpty())
        << "the window did not appear: " << m_program.readAllStandardError().toStdString();
    const QByteArray png = Press(window);
    ASSERT_FALSE(png.isEmpty()) << "no picture on the clipboard";
    EXPECT_EQ(FromPng(png), Expected("○○支部", "見本花子", 10));
    Close(window);
    EXPECT_EQ(ReadBytes(Ini()), kFirstRunFile);
    for (const QString& folder : {m_home + "/.config", m_home + "/.config/marupo"}) {
        struct stat status {};
        ASSERT_EQ(stat(folder.toLocal8Bit().constData(), &status), 0) << folder.toStdString();
        EXPECT_EQ(status.st_mode & 0777, 0700u) << folder.toStdString();
        EXPECT_EQ(status.st_uid, geteuid() == 0 ? kNobody : geteuid()) << folder.toStdString();
    }
    EXPECT_FALSE(QFile::exists(m_root + "/usr/bin/marupo.ini")) << "a file beside the program";

    // What the file holds comes back at the next start, and the renderer reads the same file.
    WriteBytes(Ini(), "[Marupo]\r\nGC=\x8E\x78\r\nName=\x89\xD4\r\nFontSize=16\r\n");
    const QByteArray again = StartWindow();
    ASSERT_FALSE(again.isEmpty()) << "the window did not appear the second time";
    EXPECT_EQ(FromPng(Press(again)), Expected("支", "花", 16));
    Close(again);
    QProcess renderer;
    Start(renderer, "marupo-render", {"--from-settings", "-o", "-"}, UserEnvironment());
    ASSERT_TRUE(renderer.waitForFinished(30000));
    EXPECT_EQ(renderer.exitCode(), 0) << renderer.readAllStandardError().toStdString();
    EXPECT_EQ(FromPng(renderer.readAllStandardOutput()), Expected("支", "花", 16));
}

// A home the user cannot write in: the error box, which names the file, comes before the
// window, which opens once the box is closed.
TEST_F(InstalledOnX, ReadOnlyHomeGivesTheWriteErrorBoxWithThePath) {
    chmod(m_home.toLocal8Bit().constData(), 0555);
    if (geteuid() != 0 && access(m_home.toLocal8Bit().constData(), W_OK) == 0)
        GTEST_SKIP()
            << "this user writes into read-only folders (CAP_DAC_OVERRIDE); no refusal to test";
    const QByteArray box = StartWindow("マルポ");
    ASSERT_FALSE(box.isEmpty()) << "no error box: "
                                << m_program.readAllStandardError().toStdString();
    QByteArray window;
    for (int i = 0; i < 50 && window.isEmpty(); ++i) {
        RunTool("xdotool", {"windowfocus", box}, m_server->Display());
        RunTool("xdotool", {"key", "Return"}, m_server->Display());
        QThread::msleep(100);
        window = FindWindow(m_server->Display(), "Marupo", m_program, /*wait=*/false);
    }
    ASSERT_FALSE(window.isEmpty()) << "the window did not open after the report";
    Close(window);
    // The box's words, which the program also writes to the session's journal.
    const QString reported = QString::fromUtf8(m_program.readAllStandardError());
    EXPECT_TRUE(reported.contains("マルポ: " + QString::fromStdString(Ini()) + " に書き込めません"))
        << reported.toStdString();
    EXPECT_FALSE(QFile::exists(m_home + "/.config"));
}

// Debian's GNOME session is Wayland: the program as a Wayland client of weston, which runs
// nested in an X server so that it has a seat, and so a clipboard; the keys reach the
// program through weston's X window. The picture comes back through wl-paste.
// The installed renderer finds its PDF module in the program's library folder.
TEST_F(InstalledProgram, RendererStampsIntoAPdfFile) {
    const QString document = m_home + "/report.pdf";
    {
        QPdfWriter writer(document);
        QPainter page(&writer);
        page.drawText(100, 100, "report");
    }
    QProcess renderer;
    Start(renderer, "marupo-render",
          {"--top", "営業部", "--bottom", "山田", "--into", "report.pdf", "--at", "150,20", "-o",
           "approved.pdf"},
          UserEnvironment());
    ASSERT_TRUE(renderer.waitForFinished(30000));
    ASSERT_EQ(renderer.exitCode(), 0) << renderer.readAllStandardError().toStdString();
    const std::string before = ReadBytes(document.toStdString());
    const std::string after = ReadBytes((m_home + "/approved.pdf").toStdString());
    EXPECT_EQ(after.substr(0, before.size()), before) << "an incremental update";
    EXPECT_NE(after.find("/Subtype /Stamp"), std::string::npos);
    if (Installed("qpdf")) {
        const Finished check = RunToEnd("qpdf", {"--check", m_home + "/approved.pdf"});
        EXPECT_EQ(check.status, 0) << check.out.toStdString();
    }
}

TEST_F(InstalledProgram, WaylandClientPutsTheStampOnTheClipboard) {
    for (const char* tool : {"weston", "wl-paste", "Xvfb", "xdotool"}) {
        if (!Installed(tool))
            GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
    }
    if (!QFile::exists("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so"))
        GTEST_SKIP() << "qt6-wayland is not installed (scripts/setup installs it)";
    const XServer server;
    if (server.Display().isEmpty()) GTEST_SKIP() << "no free X display for Xvfb";
    const QString runtime = QString::fromStdString(m_folder.Path("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    chmod(runtime.toLocal8Bit().constData(), 0700);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(runtime.toLocal8Bit().constData(), kNobody, kNobody), 0);
    }
    const QString socket = "marupo-test" + server.Display().mid(1);

    QProcess weston;
    QProcessEnvironment compositor = QProcessEnvironment::systemEnvironment();
    compositor.insert("DISPLAY", server.Display());
    compositor.insert("XDG_RUNTIME_DIR", runtime);
    weston.setProcessEnvironment(compositor);
    weston.start("weston", {"--backend=x11-backend.so", "--socket=" + socket, "--idle-time=0",
                            "--width=800", "--height=600", "--no-config"});
    ASSERT_TRUE(weston.waitForStarted(5000));
    for (int i = 0; i < 200 && !QFile::exists(runtime + "/" + socket); ++i) QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(runtime + "/" + socket))
        << weston.readAllStandardError().toStdString();
    // The client's socket must be the user's to reach.
    if (geteuid() == 0) chown((runtime + "/" + socket).toLocal8Bit().constData(), kNobody, kNobody);

    // The client's side of the protocol on its standard error tells when it has the keyboard
    // and when it has offered the clipboard: the test waits for those, not for a time.
    QProcessEnvironment client = UserEnvironment();
    client.insert("XDG_RUNTIME_DIR", runtime);
    client.insert("WAYLAND_DISPLAY", socket);
    client.insert("QT_QPA_PLATFORM", "wayland");
    client.insert("WAYLAND_DEBUG", "client");
    QProcess program;
    Start(program, "marupo", {}, client);
    QString said;
    const auto waitUntil = [&](const std::function<bool()>& done, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < ms && program.state() == QProcess::Running) {
            program.waitForReadyRead(100);
            said += QString::fromUtf8(program.readAllStandardError());
        }
        return done();
    };
    // The window has the keyboard where its last keyboard event is an enter, not a leave.
    const auto hasKeyboard = [&] {
        const qsizetype enter = said.lastIndexOf(QRegularExpression("wl_keyboard@\\d+\\.enter\\("));
        return enter >= 0 &&
               enter > said.lastIndexOf(QRegularExpression("wl_keyboard@\\d+\\.leave\\("));
    };
    const QRegularExpression offer("-> wl_data_device@\\d+\\.set_selection\\(wl_data_source@");
    ASSERT_TRUE(waitUntil(hasKeyboard, 60000)) << "the window never had the keyboard";

    // The picker has the focus at the start; Tab moves it to the button, Space presses it.
    // The keys reach the program through weston's X window, which has the X server's focus
    // while the pointer is over it (the focus follows the pointer where no window manager
    // sets it); weston takes the keyboard from the window whenever its own X window loses
    // that focus, so it is given to it only where the keys did not arrive.
    const QByteArray westonWindow =
        RunTool("xdotool", {"search", "--class", "weston"}, server.Display())
            .out.split('\n')
            .value(0);
    bool offered = false;
    for (int attempt = 0; attempt < 3 && !offered; ++attempt) {
        if (attempt > 0)
            RunTool("xdotool", {"windowfocus", "--sync", westonWindow}, server.Display());
        if (!waitUntil(hasKeyboard, 10000)) continue;
        RunTool("xdotool", {"key", "--delay", "200", "Tab", "space"}, server.Display());
        offered = waitUntil([&] { return offer.match(said).hasMatch(); }, 20000);
    }
    ASSERT_TRUE(offered)
        << "the program never offered the clipboard; its keyboard events:\n"
        << said.split('\n').filter("wl_keyboard").join('\n').right(3000).toStdString();
    QByteArray png;
    for (int i = 0; i < 50 && png.isEmpty(); ++i) {
        QProcess wlPaste;
        wlPaste.setProcessEnvironment(client);
        wlPaste.start("wl-paste", {"--no-newline", "-t", "image/png"});
        wlPaste.waitForFinished(5000);
        if (wlPaste.exitCode() == 0) png = wlPaste.readAllStandardOutput();
        if (png.isEmpty()) QThread::msleep(100);
    }
    ASSERT_FALSE(png.isEmpty()) << "no picture on the Wayland clipboard";
    EXPECT_EQ(FromPng(png), Expected("○○支部", "見本花子", 10));
    // The program's own words, without the protocol's lines ("[12345.678] ...").
    said += QString::fromUtf8(program.readAllStandardError());
    const QStringList own =
        said.split('\n').filter(QRegularExpression("^(?!\\[\\s*\\d+\\.\\d+\\])"));
    EXPECT_FALSE(own.join('\n').contains("wl_seat")) << "the clipboard had no seat";

    program.terminate();
    program.waitForFinished(5000);
    weston.terminate();
    weston.waitForFinished(5000);
}

}  // namespace
}  // namespace marupo
