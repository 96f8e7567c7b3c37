// Which program the desktop starts for "zorvi-ai-assistant://" addresses: the
// XDG mimeapps.list defaults and associations, the desktop entries that declare
// the scheme, and the entry's Exec handed back with the program quoted. Every
// case runs on a temporary XDG tree named by XDG_CONFIG_HOME, XDG_CONFIG_DIRS,
// XDG_DATA_HOME and XDG_DATA_DIRS.
#include "LinuxUrlSchemeHandlers.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Runs table-driven checks of the handler lookup against real files on disk. Qt Test calls init
// and cleanup around each table row, so a row starts on an empty tree and cannot see files of an
// earlier one. The rows that need files pass them through writeTree first, because the lookup
// reads the folders named in the environment. Tables write paths relative to the tree or with
// "@bin", and the test functions turn them into absolute paths before comparing, as the temporary
// folder's name is known only at run time.
class tst_UrlSchemeHandlers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openCommand_data();
    void openCommand();
    void chosenEntry_data();
    void chosenEntry();
    void programOfCommand_data();
    void programOfCommand();

private:
    // Writes "relative path|content" files below the tree; "@bin" in a content
    // stands for the tree's program folder.
    void writeTree(const QStringList& files);
    void writeFile(const QString& relative, const QByteArray& content);
    // Dereferences m_tree, so it may be called only between init and cleanup.
    QString bin() const { return m_tree->filePath(QStringLiteral("bin")); }

    std::unique_ptr<QTemporaryDir> m_tree;
    // PATH as it was before init changed it, for cleanup to put back.
    QByteArray m_path;
};

void tst_UrlSchemeHandlers::init()
{
    m_tree = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tree->isValid());
    // The folders are only named here. writeFile makes those a row needs, so the lookup also meets
    // folders that do not exist.
    qputenv("XDG_CONFIG_HOME", m_tree->filePath("config").toUtf8());
    qputenv("XDG_CONFIG_DIRS", m_tree->filePath("etc").toUtf8());
    qputenv("XDG_DATA_HOME", m_tree->filePath("data").toUtf8());
    // Two system data folders, searched in this order. Rows that place an entry in share2 show
    // that the search goes on past the first.
    qputenv("XDG_DATA_DIRS", (m_tree->filePath("share") + ':' + m_tree->filePath("share2")).toUtf8());
    // A colon-separated list whose second name is the one that matches gnome-mimeapps.list, so the
    // lookup has to go through the whole list and lower the case.
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    // Must be read before the next line changes it, or the program folders of finished rows would
    // pile up in PATH.
    m_path = qgetenv("PATH");
    // The tree's folder goes first, so the bare name "zorvi-ai" resolves to the tree even on a
    // machine that has a program of that name.
    qputenv("PATH", bin().toUtf8() + ':' + m_path);
    QVERIFY(QDir().mkpath(bin()));
    for (const char* name : {"zorvi-ai", "zorvi ai", "other"}) {
        QFile program(QDir(bin()).filePath(QString::fromLatin1(name)));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        // A file made by QFile has no execute permission, and without it these programs would be
        // refused just like "not-executable" below.
        QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // Opening for writing is enough to create the file. It exists but keeps no execute permission,
    // which separates "cannot run" from "is missing".
    QFile plain(QDir(bin()).filePath(QStringLiteral("not-executable")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
}

void tst_UrlSchemeHandlers::cleanup()
{
    qputenv("PATH", m_path);
    m_tree.reset();
}

void tst_UrlSchemeHandlers::writeFile(const QString& relative, const QByteArray& content)
{
    const QString path = m_tree->filePath(relative);
    // Creates all missing parent folders and also succeeds when they exist, so several files may
    // share a folder.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // replace changes the array in place, hence the copy of the const content.
    file.write(QByteArray(content).replace("@bin", bin().toUtf8()));
}

void tst_UrlSchemeHandlers::writeTree(const QStringList& files)
{
    for (const QString& entry : files) {
        // Splits at the first bar only, so a later bar stays in the content.
        // "etc/mimeapps.list|[Default Applications]" gives the path "etc/mimeapps.list" and the
        // rest as content.
        const int bar = entry.indexOf(QLatin1Char('|'));
        writeFile(entry.left(bar), entry.mid(bar + 1).toUtf8());
    }
}

namespace {
const QByteArray aiType = "x-scheme-handler/zorvi-ai-assistant";

// Ends with a newline and stays within its one group, so a row can append further keys such as
// MimeType or Hidden.
QString entryWithExec(const QString& exec)
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Zorvi AI\nExec=%1\n").arg(exec);
}
// ids is one id or several separated by semicolons, in order of preference.
QString defaultList(const QString& ids)
{
    return QStringLiteral("[Default Applications]\n%1=%2\n").arg(QString::fromLatin1(aiType), ids);
}
} // namespace

void tst_UrlSchemeHandlers::openCommand_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unquoted program with an argument") << "@bin/zorvi-ai %u" << "\"@bin/zorvi-ai\" %u";
    // A program that is already quoted must not gain a second pair of quotes.
    QTest::newRow("quoted program with a space") << "\"@bin/zorvi ai\" --open %u" << "\"@bin/zorvi ai\" --open %u";
    // The bare name comes back as the full path found on PATH, while %U stays for the caller to
    // fill in.
    QTest::newRow("found on PATH") << "zorvi-ai --from-browser %U" << "\"@bin/zorvi-ai\" --from-browser %U";
    QTest::newRow("no arguments") << "@bin/zorvi-ai" << "\"@bin/zorvi-ai\"";
    // From here on an empty result means that no usable handler exists.
    QTest::newRow("program missing") << "@bin/gone %u" << "";
    QTest::newRow("not on PATH") << "gone-ai %u" << "";
    QTest::newRow("not executable") << "@bin/not-executable %u" << "";
    QTest::newRow("quote never closed") << "\"@bin/zorvi ai %u" << "";
}

// Faults caught: an Exec line handed back with its program unquoted (a path
// with a space then reads as the wrong file), its arguments lost, a program
// that is not there or cannot run reported as a handler, an Exec program not
// looked up on PATH.
void tst_UrlSchemeHandlers::openCommand()
{
    QFETCH(QString, exec);
    QFETCH(QString, expected);
    // The entry is always the user's default, so the Exec line alone decides the result of a row.
    writeTree({QStringLiteral("data/applications/zorvi-ai.desktop|") + entryWithExec(exec),
               QStringLiteral("config/mimeapps.list|") + defaultList(QStringLiteral("zorvi-ai.desktop;"))});
    LinuxUrlSchemeHandlers handlers;
    QCOMPARE(handlers.openCommand(QStringLiteral("zorvi-ai-assistant")), QString(expected).replace("@bin", bin()));
    // Nothing in the tree handles mailto, so a lookup that ignored the scheme it was asked for
    // would fail here.
    QCOMPARE(handlers.openCommand(QStringLiteral("mailto")), QString());
}

void tst_UrlSchemeHandlers::chosenEntry_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("expected");
    const QString ai = entryWithExec(QStringLiteral("@bin/zorvi-ai %u"));
    const QString other = entryWithExec(QStringLiteral("@bin/other %u"));
    // The scheme stands second in the MimeType list, so a check of the first type alone would miss
    // it.
    const QString declaring = ai + QStringLiteral("MimeType=text/plain;%1;\n").arg(QString::fromLatin1(aiType));
    const QString added = QStringLiteral("[Added Associations]\n%1=other.desktop;\n").arg(QString::fromLatin1(aiType));
    const QString removed = QStringLiteral("[Removed Associations]\n%1=zorvi-ai.desktop;\n").arg(QString::fromLatin1(aiType));

    // The entry is installed, but no list names it and it does not declare the scheme. Being
    // installed is not enough.
    QTest::newRow("no handler anywhere") << QStringList{QStringLiteral("share/applications/zorvi-ai.desktop|") + ai}
                                         << "";
    QTest::newRow("default in the user's list")
        << QStringList{QStringLiteral("share/applications/zorvi-ai.desktop|") + ai,
                       QStringLiteral("config/mimeapps.list|") + defaultList(QStringLiteral("zorvi-ai.desktop"))}
        << "share/applications/zorvi-ai.desktop";
    // Both entries are installed and can run, so only the order of the lists can decide. The same
    // holds for the next two rows.
    QTest::newRow("the user's list before the system's")
        << QStringList{QStringLiteral("share/applications/zorvi-ai.desktop|") + ai,
                       QStringLiteral("share/applications/other.desktop|") + other,
                       QStringLiteral("etc/mimeapps.list|") + defaultList(QStringLiteral("other.desktop")),
                       QStringLiteral("config/mimeapps.list|") + defaultList(QStringLiteral("zorvi-ai.desktop"))}
        << "share/applications/zorvi-ai.desktop";
    QTest::newRow("the desktop's own list before the common one")
        << QStringList{QStringLiteral("share/applications/zorvi-ai.desktop|") + ai,
                       QStringLiteral("share/applications/other.desktop|") + other,
                       QStringLiteral("config/mimeapps.list|") + defaultList(QStringLiteral("other.desktop")),
                       QStringLiteral("config/gnome-mimeapps.list|") + defaultList(QStringLiteral("zorvi-ai.desktop"))}
        << "share/applications/zorvi-ai.desktop";
    // Even the system's configuration folder comes before the list in the user's own data folder.
    QTest::newRow("configuration lists before the data folders'")
        << QStringList{QStringLiteral("share/applications/zorvi-ai.desktop|") + ai,
                       QStringLiteral("share/applications/other.desktop|") + other,
                       QStringLiteral("data/applications/mimeapps.list|") + defaultList(QStringLiteral("other.desktop")),
                       QStringLiteral("etc/mimeapps.list|") + defaultList(QStringLiteral("zorvi-ai.desktop"))}
        << "share/applications/zorvi-ai.desktop";
    // No file exists for gone.desktop, so the search moves on to the second id of the same line.
    QTest::newRow("a default that is not installed gives way to the next")
        << QStringList{QStringLiteral("share/applications/zorvi-ai.desktop|") + ai,
                       QStringLiteral("config/mimeapps.list|")
                           + defaultList(QStringLiteral("gone.desktop;zorvi-ai.desktop;"))}
        << "share/applications/zorvi-ai.desktop";
    // Hidden=true counts as if the entry had been deleted, although its file is there.
    QTest::newRow("a hidden default is not installed")
        << QStringList{QStringLiteral("share/applications/zorvi-ai.desktop|") + ai + QStringLiteral("Hidden=true\n"),
                       QStringLiteral("config/mimeapps.list|") + defaultList(QStringLiteral("zorvi-ai.desktop"))}
        << "";
    QTest::newRow("the user's entry hides the system's of the same id")
        << QStringList{QStringLiteral("share/applications/zorvi-ai.desktop|") + ai,
                       QStringLiteral("data/applications/zorvi-ai.desktop|") + ai,
                       QStringLiteral("config/mimeapps.list|") + defaultList(QStringLiteral("zorvi-ai.desktop"))}
        << "data/applications/zorvi-ai.desktop";
    // A dash in an id may stand for a folder separator: zorvi-ai.desktop is found as
    // zorvi/ai.desktop.
    QTest::newRow("an id of a vendor subfolder")
        << QStringList{QStringLiteral("share2/applications/zorvi/ai.desktop|") + ai,
                       QStringLiteral("config/mimeapps.list|") + defaultList(QStringLiteral("zorvi-ai.desktop"))}
        << "share2/applications/zorvi/ai.desktop";
    QTest::newRow("an added association without a default")
        << QStringList{QStringLiteral("share/applications/other.desktop|") + other,
                       QStringLiteral("config/mimeapps.list|") + added}
        << "share/applications/other.desktop";
    // There is no mimeapps.list at all here, so the declaration in the entry is the only source.
    QTest::newRow("an entry that declares the scheme")
        << QStringList{QStringLiteral("share2/applications/zorvi-ai.desktop|") + declaring}
        << "share2/applications/zorvi-ai.desktop";
    // The same declaration as in the row above, now overruled by the user's list.
    QTest::newRow("a declaration the user removed")
        << QStringList{QStringLiteral("share2/applications/zorvi-ai.desktop|") + declaring,
                       QStringLiteral("config/mimeapps.list|") + removed}
        << "";
}

// Faults caught: the lists read in the wrong order (a system default over the
// user's choice), a default whose entry is gone or hidden taken as the
// handler, a vendor subfolder's entry not found, an assistant that registered
// itself only through its entry's MimeType (as installers do) or an added
// association missed, a removed association still used.
void tst_UrlSchemeHandlers::chosenEntry()
{
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    writeTree(files);
    const QString entry = LinuxUrlSchemeHandlers::handlerEntry(QStringLiteral("zorvi-ai-assistant"));
    // The empty case is kept apart because filePath of an empty name would give the tree's own
    // folder, not an empty string.
    QCOMPARE(entry, expected.isEmpty() ? QString() : m_tree->filePath(expected));
    // The command must be empty exactly when no entry was chosen. This holds because the Exec
    // lines of this table name programs that init created.
    QCOMPARE(LinuxUrlSchemeHandlers().openCommand(QStringLiteral("zorvi-ai-assistant")).isEmpty(), expected.isEmpty());
}

void tst_UrlSchemeHandlers::programOfCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("program");
    QTest::newRow("quoted with arguments") << "\"C:\\Zorvi AI\\ai.exe\" \"%1\"" << "C:\\Zorvi AI\\ai.exe";
    QTest::newRow("quoted alone") << "\"/opt/zorvi/ai\"" << "/opt/zorvi/ai";
    // Without quotes nothing marks where the path ends, since a space may belong to it, so the
    // text comes back uncut.
    QTest::newRow("unquoted with arguments: the whole text") << "/opt/zorvi/ai %u" << "/opt/zorvi/ai %u";
    QTest::newRow("empty") << "" << "";
}

// Fault caught: the program of a registered command read with its arguments
// (a quoted path never found), or an unquoted command cut at a space.
void tst_UrlSchemeHandlers::programOfCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, program);
    // Called on the class and working on the text alone: the programs named in the table need not
    // exist.
    QCOMPARE(UrlSchemeHandlers::programOfCommand(command), program);
}

KBAY_TEST_GUILESS_MAIN(tst_UrlSchemeHandlers)
#include "tst_UrlSchemeHandlers.moc"
