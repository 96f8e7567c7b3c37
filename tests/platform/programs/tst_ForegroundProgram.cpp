/*
 * Checks how a program is identified from several sources: the version block of a .exe, the
 * executable and arguments of a process, desktop entry files, and the active X11 window. The
 * inputs are mostly made on the spot, as PE images and small files in temporary folders or as
 * invented process arguments. Where a path or name is asked for and none can be found, the
 * expected answer is an empty string. The last test changes the environment and the Qt message
 * handler, which the whole process shares, and then puts them back.
 */
#include "DesktopApplications.h"
#include "ExeVersionInfo.h"
#include "LinuxForegroundWindow.h"
#include "PeImageFixture.h"
#include "ProcessProgram.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Tables = QList<QPair<QString, QString>>;
using Translations = QList<QPair<quint16, quint16>>;
Q_DECLARE_METATYPE(ExeVersionInfo::Lookup)

// What the foreground window's program is named by: the product name of a .exe's
// version block, the program of a process (a Windows program through the
// compatibility layer by its .exe), the installed applications' desktop entries,
// and no window without a display.
class tst_ForegroundProgram : public QObject
{
    Q_OBJECT

private slots:
    void productName_data();
    void productName();
    void productNameOfOtherFiles_data();
    void productNameOfOtherFiles();
    void programOfProcess_data();
    void programOfProcess();
    void windowsPathInsideThePrefix();
    void scriptOfAnInterpreter_data();
    void scriptOfAnInterpreter();
    void baseName_data();
    void baseName();
    void ownProcessProgram();
    void desktopEntries();
    void noDisplayMeansNoWindowLoggedOnce();
};

// Tables are pairs of key and product name. A key is language and code page as four hex digits
// each: 0x0409 and 0x04B0 give 040904B0, and 0x0407 with 0 gives 04070000. The reader has to build
// the key from a translation and find the table of that name.
void tst_ForegroundProgram::productName_data()
{
    QTest::addColumn<Tables>("tables");
    QTest::addColumn<Translations>("translations");
    QTest::addColumn<bool>("pe32Plus");
    QTest::addColumn<ExeVersionInfo::Lookup>("lookup");
    QTest::addColumn<QString>("name");
    const auto first = ExeVersionInfo::Lookup::FirstTranslation;
    const auto english = ExeVersionInfo::Lookup::EnglishThenTranslations;
    // Fault caught: the table key formatted without padding or in the wrong order.
    QTest::newRow("US English") << Tables{{"040904B0", "Zorvi Tool"}} << Translations{{0x0409, 0x04B0}} << false
                                << first << "Zorvi Tool";
    // The optional header of a PE32+ image is longer, so the data directories, and with them the
    // way to the resources, start at another offset.
    QTest::newRow("PE32+ image") << Tables{{"040904B0", "Zorvi Tool 64"}} << Translations{{0x0409, 0x04B0}} << true
                                 << first << "Zorvi Tool 64";
    // The key is stored with a lower-case b while other rows use upper case, so keys must match
    // without regard to case.
    QTest::newRow("Chinese table") << Tables{{"080404b0", "测试工具"}} << Translations{{0x0804, 0x04B0}} << false
                                   << first << "测试工具";
    // Fault caught: a later translation read where only the first one counts.
    QTest::newRow("first translation only")
        << Tables{{"040904B0", "English"}, {"04070000", "Deutsch"}} << Translations{{0x0407, 0}, {0x0409, 0x04B0}}
        << false << first << "Deutsch";
    // No translation lists English here, yet its table wins: this lookup tries English before it
    // turns to the translations.
    QTest::newRow("English first for the watcher")
        << Tables{{"040904B0", "English"}, {"04070000", "Deutsch"}} << Translations{{0x0407, 0}} << false
        << english << "English";
    // There is no English table and none for the first translation, 04070000, so the search goes
    // on to the second, 04110000.
    QTest::newRow("watcher walks the translations")
        << Tables{{"04110000", "Japanese"}} << Translations{{0x0407, 0}, {0x0411, 0}} << false << english
        << "Japanese";
    // A table exists, but its key is not the one the translation asks for; the result is empty
    // rather than whatever table is there.
    QTest::newRow("table of no listed language") << Tables{{"04070000", "Deutsch"}}
                                                 << Translations{{0x0409, 0x04B0}} << false << first << "";
}

void tst_ForegroundProgram::productName()
{
    QFETCH(Tables, tables);
    QFETCH(Translations, translations);
    QFETCH(bool, pe32Plus);
    QFETCH(ExeVersionInfo::Lookup, lookup);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath("Tool.exe");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(PeImageFixture::image(PeImageFixture::versionBlock(tables, translations), pe32Plus));
    file.close();
    QCOMPARE(ExeVersionInfo::productName(path, lookup), name);
}

void tst_ForegroundProgram::productNameOfOtherFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray whole = PeImageFixture::image(
        PeImageFixture::versionBlock({{"040904B0", "Zorvi Tool"}}, {{0x0409, 0x04B0}}));
    // Eight copies make 168 bytes, more than the 64 of a DOS header, so the file has to be
    // rejected by its content and not by its length.
    QTest::newRow("text file") << QByteArray("#!/bin/sh\necho hello\n").repeated(8);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("image without resources") << PeImageFixture::image({});
    // Fault caught: offsets of a cut-off file read past its end.
    QTest::newRow("cut in the version block") << whole.left(whole.size() - 40);
    // The resource data starts at 0x200 in this image. The root takes 0x18 bytes, a 16-byte header
    // and one 8-byte entry, so a cut at 0x20 falls inside the header of the next directory.
    QTest::newRow("cut in the directory") << whole.left(0x200 + 0x20);
    QByteArray looping = whole;
    // The entry's offset field is at 0x14, after the 16-byte header and the 4-byte type. Its high
    // bit marks a subdirectory and the other bits are the offset, here 0, the root itself. A
    // reader that followed such links without a limit would never return.
    PeImageFixture::put32(looping, 0x200 + 0x14, 0x80000000u); // type entry points back at the root
    QTest::newRow("directory pointing at itself") << looping;
    QByteArray huge = whole;
    // Three directory levels of 0x18 bytes end at 0x48, where the data entry begins; its size
    // field follows the 4-byte address, at 0x4C. The value is so near the signed 32-bit limit that
    // adding 0x10 overflows, so a bounds check that sums offset and size in an int could let it
    // pass.
    PeImageFixture::put32(huge, 0x200 + 0x4C, 0x7FFFFFF0u); // data size beyond the file
    QTest::newRow("data size beyond the file") << huge;
}

void tst_ForegroundProgram::productNameOfOtherFiles()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("file.exe");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QCOMPARE(ExeVersionInfo::productName(path), QString());
    QCOMPARE(ExeVersionInfo::productName(dir.filePath("missing.exe")), QString());
}

void tst_ForegroundProgram::programOfProcess_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("program");
    QTest::newRow("native") << "/usr/bin/gedit" << QStringList{"gedit", "notes.txt"} << "/usr/bin/gedit";
    // Fault caught: a native program opening a .exe file taken for the program.
    QTest::newRow("native with a .exe argument") << "/usr/bin/file" << QStringList{"file", "Setup.exe"}
                                                 << "/usr/bin/file";
    QTest::newRow("compatibility loader") << "/usr/lib/wine/wine64-preloader"
                                          << QStringList{"/usr/lib/wine/wine64", "C:\\Games\\My.App.exe", "-fs"}
                                          << "C:/Games/My.App.exe";
    // Here the Windows path is argument 0 itself, so the search for the .exe cannot start at
    // argument 1.
    QTest::newRow("command line rewritten to the program")
        << "/usr/lib/wine/wine-preloader" << QStringList{"C:\\Program Files\\Tool\\TOOL.EXE"}
        << "C:/Program Files/Tool/TOOL.EXE";
    QTest::newRow("loader without a program") << "/usr/bin/wineserver" << QStringList{"wineserver"}
                                              << "/usr/bin/wineserver";
}

void tst_ForegroundProgram::programOfProcess()
{
    QFETCH(QString, executable);
    QFETCH(QStringList, arguments);
    QFETCH(QString, program);
    QCOMPARE(ProcessProgram::fromProcess(executable, arguments, QString()), program);
}

void tst_ForegroundProgram::windowsPathInsideThePrefix()
{
    // A program in the prefix is found there, so that its version block can be read.
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath("drive_c/Games"));
    QVERIFY(QDir(prefix.path()).mkpath("dosdevices"));
    // The link is relative to dosdevices, as in a real prefix, where a drive letter is a link to
    // its folder.
    QVERIFY(QFile::link("../drive_c", prefix.filePath("dosdevices/c:")));
    QFile program(prefix.filePath("drive_c/Games/My.App.exe"));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.close();
    const QString found = ProcessProgram::fromProcess("/usr/lib/wine/wine64-preloader",
                                                      {"C:\\Games\\My.App.exe"}, prefix.path());
    QVERIFY2(QFileInfo(found).isFile(), qPrintable(found));
    QCOMPARE(QFileInfo(found).canonicalFilePath(), QFileInfo(program.fileName()).canonicalFilePath());
    // D: has no link in this prefix, so the path cannot be mapped and comes back with only its
    // slashes turned.
    QCOMPARE(ProcessProgram::hostPath("D:\\Other\\x.exe", prefix.path()), QString("D:/Other/x.exe"));
}

void tst_ForegroundProgram::scriptOfAnInterpreter_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QStringList>("arguments");
    // The script's name in the test's folder; empty: no script.
    QTest::addColumn<QString>("script");
    QTest::newRow("python by its full path") << "/usr/bin/python3.11" << QStringList{"python3", "@/game.py"}
                                             << "game.py";
    QTest::newRow("relative to the working folder") << "/usr/bin/python3" << QStringList{"python3", "game.py"}
                                                    << "game.py";
    QTest::newRow("options before the script") << "/usr/bin/perl" << QStringList{"perl", "-w", "-Ilib", "tool.pl"}
                                               << "tool.pl";
    QTest::newRow("shell") << "/bin/bash" << QStringList{"bash", "-o", "pipefail", "run.sh", "--fast"} << "run.sh";
    QTest::newRow("module, no script") << "/usr/bin/python3" << QStringList{"python3", "-m", "game"} << "";
    // game.py does exist in the folder, so a check for the file alone would wrongly pick it; what
    // follows -c is code.
    QTest::newRow("inline code") << "/bin/sh" << QStringList{"sh", "-c", "game.py"} << "";
    QTest::newRow("interactive") << "/usr/bin/python3" << QStringList{"python3"} << "";
    QTest::newRow("argument that is no file") << "/usr/bin/node" << QStringList{"node", "missing.js"} << "";
    // Fault caught: a native program opening a script taken for the script's program.
    QTest::newRow("no interpreter") << "/usr/bin/gedit" << QStringList{"gedit", "game.py"} << "";
}

void tst_ForegroundProgram::scriptOfAnInterpreter()
{
    QFETCH(QString, executable);
    QFETCH(QStringList, arguments);
    QFETCH(QString, script);
    QTemporaryDir folder;
    for (const char* name : {"game.py", "tool.pl", "run.sh"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    arguments.replaceInStrings("@", folder.path());
    const QString expected = script.isEmpty() ? QString() : QFileInfo(folder.filePath(script)).canonicalFilePath();
    QCOMPARE(ProcessProgram::scriptOf(executable, arguments, folder.path()), expected);
}

// The name ends at the first dot, not the last, and a backslash separates folders too, which
// QFileInfo does not do on Linux.
void tst_ForegroundProgram::baseName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("dots") << "/opt/My.App.exe" << "My";
    QTest::newRow("windows path") << "C:\\Games\\My.App.exe" << "My";
    QTest::newRow("no suffix") << "/usr/bin/firefox-esr" << "firefox-esr";
    QTest::newRow("name only") << "steam" << "steam";
}

void tst_ForegroundProgram::baseName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(ProcessProgram::baseName(path), name);
}

void tst_ForegroundProgram::ownProcessProgram()
{
    QCOMPARE(QFileInfo(ProcessProgram::ofProcess(QCoreApplication::applicationPid())).canonicalFilePath(),
             QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    QCOMPARE(ProcessProgram::ofProcess(0), QString());
    QCOMPARE(ProcessProgram::ofProcess(-1), QString());
}

void tst_ForegroundProgram::desktopEntries()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath("sub"));
    auto write = [&root](const QString& name, const QByteArray& text) {
        QFile file(root.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    const QString sh = QStandardPaths::findExecutable("sh");
    // The program is looked up in PATH and its arguments are dropped; the entry is listed as sh,
    // not by its Name.
    write("b-shell.desktop", "[Desktop Entry]\nType=Application\nName=Shell\nExec=sh -c true\nIcon=/missing.png\n");
    // With its program missing, the entry is listed under the file's own base name, with the
    // .desktop file as its path.
    write("a-gone.desktop", "[Desktop Entry]\nType=Application\nName=Gone\nExec=no-such-program-kbay %U\n");
    write("c-hidden.desktop", "[Desktop Entry]\nType=Application\nName=Hidden\nExec=sh\nNoDisplay=true\n");
    write("d-link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.org\n");
    // The quotes must come off the program, and the Exec of the later action group must not
    // replace the main one.
    write("sub/e-quoted.desktop", QByteArray("[Desktop Entry]\nType=Application\nExec=\"") + sh.toUtf8()
                                      + "\" -c true\n[Desktop Action x]\nExec=other\n");
    write("notes.txt", "[Desktop Entry]\nType=Application\nExec=sh\n");
    const QVector<DesktopApplications::Entry> entries = DesktopApplications::scan({root.path(), root.filePath("none")});
    QStringList seen;
    for (const DesktopApplications::Entry& entry : entries)
        seen << entry.name + "|" + entry.path;
    // Fault caught: hidden entries and links listed; a folder's entries after its
    // subfolders'; an entry naming a missing program lost.
    QCOMPARE(seen, QStringList({"a-gone|" + root.filePath("a-gone.desktop"), "sh|" + sh, "sh|" + sh}));
    // Index 1 is b-shell, whose icon file does not exist.
    QVERIFY(entries.at(1).icon.isNull());
}

void tst_ForegroundProgram::noDisplayMeansNoWindowLoggedOnce()
{
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    // The handler must be a plain function pointer, so its lambda cannot capture; a static list is
    // reachable without that. It outlives the call and is therefore cleared first.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        messages << text;
    });
    {
        // The window is created after DISPLAY is gone and destroyed before the old handler
        // returns, so messages from its whole life are counted.
        LinuxForegroundWindow window;
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(window.activeWindow().id, quint64(0));
            QVERIFY(!window.isFullScreen());
        }
    }
    qInstallMessageHandler(previous);
    // Null means DISPLAY was not set at all; an empty value had been set and is put back.
    if (!display.isNull())
        qputenv("DISPLAY", display);
    // Fault caught: a log line every 100 ms of a session without X11.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains("no X11 display"), qPrintable(messages.first()));
}

KBAY_TEST_MAIN(tst_ForegroundProgram)
#include "tst_ForegroundProgram.moc"
