#pragma once

#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class ProfileFileWriter;
class QTranslator;
struct ConfigEnginePrivate;

// The program's settings: one JSON object file, configs/config.json in the
// user's configuration location, read key by key with a fall-back to the
// template default/config.json that ships next to the program. The file is read
// once, when the engine is given its paths, and kept in memory; a write that
// changes a value rewrites the whole file atomically, a write of the value a key
// already holds leaves the file alone. Every write announces the key. The file
// is serialised and stored on a writer's thread (ProfileFileWriter): the window
// never waits for the disk. A change given while an earlier one is still on its
// way replaces it; what is given is on disk when the program quits and before
// the engine goes.
class ConfigEngine : public QObject
{
    Q_OBJECT

public:
    explicit ConfigEngine(QObject* parent = nullptr);
    ~ConfigEngine() override;

    // Takes the program paths ("AppVer3ConfigPath" names the settings folder),
    // reads the settings file and has it made when it is missing. Called once,
    // after construction.
    void initConfig(const QHash<QString, QString>& paths);

    // The top-level value of key. With fromDefault, a key that the settings file
    // lacks is taken from the template and stored in the settings file.
    QJsonValue getValue(const QString& key, bool fromDefault = false);
    // Sets one top-level key (an undefined value removes it), has the file
    // rewritten when that changed it and emits configChanged, also when nothing
    // changed or the file could not be written. A write that failed (logged as
    // critical) is tried again with the next change, also of the same value, and
    // when the program quits.
    void setValue(const QString& key, const QJsonValue& value);
    // A value the program chose for a key the file lacks: kept in memory (reads
    // see it, configChanged announces it) and stored with the next write of the
    // file, at the end of a hold or at the program's end.
    void storeDefault(const QString& key, const QJsonValue& value);

    // The writes of one burst of changes (ProfileWriteBatch): while held, changed
    // values wait in memory (reads see them) and the end of the outermost hold
    // writes the file once. A held change is also written when the program quits
    // and before the engine goes, so it is never lost.
    void holdWrites();
    void releaseWrites();
    bool writesHeld() const { return m_holds > 0; }

    // A write of the settings file is given and not done yet.
    bool writingFile() const;
    // The writer of the settings file (its count of stores, a seam for tests).
    ProfileFileWriter* fileWriter() const;

    QTranslator* translator() const;
    QString configDirPath() const;
    QFileInfo configFileInfo() const;
    QFileInfo defaultConfigFileInfo() const;

    static QString appDirPath();
    static QString appConfigPath();
    static QString appDataPath();
    static bool createFile(const QString& path);
    static bool createJsonFile(const QString& path);

    // The file routines of every store of the user's JSON files (the device
    // profiles, the headset's custom sound effects). Failures are logged as
    // critical messages: failureMessage followed by the system's error text.
    static bool writeFileAtomically(const QString& path, const QByteArray& bytes,
                                    const QString& failureMessage);
    // Whether a file's document is one its store can read; the stores of plain
    // settings objects take any JSON object.
    using ReadableDocument = bool (*)(const QJsonDocument& document);
    // Copies a file that its store cannot read (by default: anything other than
    // a JSON object) aside, as path + ".bak" (or ".bak.1", ".bak.2" ... when that
    // exists), before it is replaced. True when nothing needed keeping or the
    // copy was made; false (logged with what, the kind of file) when the copy
    // could not be made.
    static bool keepUnreadableFile(const QString& path, const QString& what, ReadableDocument readable = nullptr);

signals:
    void configChanged(const QString& key);

protected:
    static bool createJsonFileWithMessage(const QString& path, const QString& failureMessage);
    static QString withSystemError(const QString& message, const QString& errorText);

    // Writes what the holds kept back; called when the outermost hold ends and
    // when the program quits. The settings engine writes its changed document.
    virtual void writeHeldChanges();

    std::unique_ptr<ConfigEnginePrivate> d;

private:
    // Sets one top-level key; written at once, or (a default) with the next write.
    void changeValue(const QString& key, const QJsonValue& value, bool writeNow);
    // The program's end writes what is not written yet.
    void writeAtQuit();
    // Returns once what was given is on disk, with what the holds kept back and a
    // write that failed tried again.
    void finishFileWrites();
    void saveDocument(const QJsonDocument& document);
    // Gives the cached document to the writer.
    void writeSettingsFile();
    // On the writer's thread: the copy of a file found unreadable, the folder, the file.
    bool storeSettingsFile(const QString& path, const QJsonDocument& document);
    QJsonDocument currentDocument() const;
    // The file lacks a change of the user's: a change not given to the writer
    // yet, or one whose write failed.
    bool fileMissesChange() const;

    QTranslator* m_translator = nullptr;
    // The settings file as read at start, serving reads until the first change.
    QJsonDocument m_fileDocument;
    // The cached document holds a change not given to the writer yet.
    bool m_unsaved = false;
    // What was not given are defaults only.
    bool m_onlyDefaultsUnsaved = false;
    // The configuration location the settings file must stay inside.
    QString m_settingsRoot;
    // Of the writer's thread: the file read at start held no JSON object and is
    // copied aside before its first rewrite; when that copy failed, settings are
    // kept in memory only.
    bool m_keepUnreadableFile = false;
    bool m_keepFileUntouched = false;
    // The last store of the file failed (set on the writer's thread).
    std::atomic<bool> m_storeFailed{false};
    int m_holds = 0;
    QJsonDocument m_templateDocument;
    bool m_templateRead = false;
    // Made last, gone first: its thread uses the members above.
    std::unique_ptr<ProfileFileWriter> m_writer;
};
