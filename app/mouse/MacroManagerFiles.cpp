// Macro files: the export of the selected macros to one JSON file each and the
// import of one file over the selected macro.

#include "MacroManager.h"

#include "BaseDevice.h"
#include "FileDialogs.h"
#include "MacroInfoModel.h"
#include "PointerCenter.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString PlatformName = QStringLiteral("KBay");
const QString FileSuffix = QStringLiteral(".json");
// A name longer than a device name by far is no name of ours; the file name stays short.
constexpr int MaxBaseNameLength = 64;
// The macro name field of the mouse: 16 bytes of UTF-8.
constexpr int DeviceNameBytes = 16;

// The keys an event of a file carries, all integers.
const char* const EventKeys[] = {"Action", "Delay", "KeyCode", "Type", "X", "Y"};

// A name cut to what the mouse stores, at a character's boundary.
QString deviceName(const QString& name)
{
    // Walks the name one character at a time, adding each one's UTF-8 size, and stops before the
    // first that would pass the limit. Fifteen ASCII letters followed by "é" (two bytes) would
    // make 17, so the result is the fifteen letters alone.
    QString cut;
    int bytes = 0;
    for (int i = 0; i < name.size(); ++i) {
        // A surrogate pair is measured and copied as one unit, because half a pair has no valid
        // UTF-8 form. The loop's own increment covers the first half, and the extra step below
        // skips the second.
        const int length = (name.at(i).isHighSurrogate() && i + 1 < name.size()) ? 2 : 1;
        const int size = name.mid(i, length).toUtf8().size();
        if (bytes + size > DeviceNameBytes)
            break;
        cut += name.mid(i, length);
        bytes += size;
        i += length - 1;
    }
    return cut;
}

int integerOf(const QJsonValue& value)
{
    // A missing key, a string or a boolean gives 0, and so does a fraction such as 2.5, since
    // toInt accepts whole numbers only. A malformed field therefore never stops an import.
    return value.isDouble() ? value.toInt() : 0;
}

} // namespace

QString MacroManager::safeFileBaseName(const QString& name, int id)
{
    // Separators become underscores before the dots are handled, so "../x" turns into ".._x", then
    // "._x", and ends as "_x".
    QString base;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            base += QLatin1Char('_');
        else if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            base += c;
    }
    // One pass can leave new pairs behind: "...." becomes "..", and only the second pass makes it
    // ".". Each pass shortens the text, so the loop ends.
    while (base.contains(QLatin1String("..")))
        base.replace(QLatin1String(".."), QLatin1String("."));
    base = base.trimmed();
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    // Trimmed a second time because removing leading dots can expose a space, and the cut can
    // leave one at the end.
    base = base.left(MaxBaseNameLength).trimmed();
    if (base.isEmpty())
        base = QStringLiteral("Macro") + QString::number(id);
    return base;
}

QString MacroManager::uniqueFilePath(const QString& folder, const QString& base, const QString& suffix)
{
    const QDir dir(folder);
    QString path = dir.filePath(base + suffix);
    // With "Macro.json" and "Macro(1).json" in the folder, the result is "Macro(2).json". Nothing
    // is created or reserved here, so the name is free only at the moment of the check.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1(%2)%3").arg(base).arg(n).arg(suffix));
    return path;
}

void MacroManager::exportMacro()
{
    FileDialogs* dialogs = PointerCenter::getInstance()->fileDialogs();
    // Without a dialog provider the folder is empty, which takes the same way out as a cancelled
    // dialog: rows deselected, nothing requested.
    m_exportFolder = dialogs ? dialogs->existingDirectory(tr("Select export path"), QDir::homePath()) : QString();
    if (m_exportFolder.isEmpty()) {
        if (m_macroInfoModel)
            m_macroInfoModel->deselect();
        return;
    }
    // The names are kept in the same order as the ids sent. onGetMacros pairs each returned macro
    // with its name by position, so both lists must be filled together.
    m_exportNames.clear();
    QVariantList ids;
    for (int row = 0; m_macroInfoModel && row < m_macroInfoModel->rowCount(); ++row) {
        const MacroKeyName macro = m_macroInfoModel->get(row);
        if (!macro.selected)
            continue;
        ids.append(macro.id);
        m_exportNames.append(macro.name);
    }
    // With no row selected the request still goes out: its answer ends the export
    // as every export ends, with the rows deselected and the user told, instead
    // of a folder chosen for nothing and no word.
    setReadyToExport(true);
    // The flag has to be up before this signal, because onGetMacros drops any answer that comes
    // while it is down, including one delivered during the emit.
    emit emitGetMacros(ids);
}

void MacroManager::onGetMacros(QVariantMap retMap)
{
    // An answer that no export of this manager waits for (another page's read of
    // the same pipeline) writes nothing.
    if (!m_readyToExport)
        return;
    // The data pipeline reports a failed read itself.
    if (retMap.value(QStringLiteral("code")).toInt() == 0) {
        // Lowering the flag ends this export, so a later answer to another request is not taken
        // for it. A missing "code" reads as 0 and counts as a failure too.
        setReadyToExport(false);
        return;
    }
    const QVariantList macros = retMap.value(QStringLiteral("DataList")).toList();
    bool allWritten = true;
    // Bounded by both lists, so an answer longer than the request cannot read past the saved
    // names.
    for (int k = 0; k < macros.size() && k < m_exportNames.size(); ++k) {
        const QVariantMap macro = macros.at(k).toMap();
        QJsonArray events;
        for (const QVariant& item : macro.value(QStringLiteral("InfoList")).toList()) {
            const QVariantMap event = item.toMap();
            // Every event is written with the same six keys; one absent from the answer is stored
            // as 0.
            QJsonObject object;
            for (const char* key : EventKeys)
                object.insert(QLatin1String(key), event.value(QLatin1String(key)).toInt());
            events.append(object);
        }
        const int id = macro.value(QStringLiteral("ID")).toInt();
        const QJsonObject body{{QStringLiteral("ID"), id},
                               {QStringLiteral("PlayType"), macro.value(QStringLiteral("PlayType")).toInt()},
                               {QStringLiteral("IgnoreDelay"), macro.value(QStringLiteral("IgnoreDelay")).toBool()},
                               {QStringLiteral("CycleNumber"), macro.value(QStringLiteral("CycleNumber")).toInt()},
                               {QStringLiteral("InfoList"), events},
                               {QStringLiteral("Name"), m_exportNames.at(k)}};
        const QJsonDocument document(QJsonObject{{QStringLiteral("Macro"), body},
                                                 {QStringLiteral("Platform"), PlatformName}});
        // A failed file does not stop the rest: the loop goes on, and only the closing success
        // message is withheld.
        if (!writeMacroFile(document, m_exportNames.at(k), id))
            allWritten = false;
    }
    if (m_macroInfoModel)
        m_macroInfoModel->deselect();
    setReadyToExport(false);
    // A file that could not be written keeps its error on screen.
    if (allWritten)
        prompt(QStringLiteral("normal"), tr("Succeed to export macros"));
}

bool MacroManager::writeMacroFile(const QJsonDocument& document, const QString& name, int id)
{
    const QString folder = QDir(m_exportFolder).absolutePath();
    const QString path = uniqueFilePath(folder, safeFileBaseName(name, id), FileSuffix);
    // The safe name keeps the file in the chosen folder; checked again on the path itself.
    const bool inside = QFileInfo(path).absoluteDir() == QDir(folder);
    QFile file(path);
    // NewOnly makes the open fail if the file has appeared since uniqueFilePath looked, so an
    // existing file is never overwritten.
    bool written = inside && file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    if (written) {
        const QByteArray text = document.toJson(QJsonDocument::Indented);
        // Success needs the full byte count and a good flush, since buffered data can still fail
        // to reach the disk after write has accepted it. A partial file is removed, so no cut-off
        // JSON is left behind.
        written = file.write(text) == text.size() && file.flush();
        file.close();
        if (!written)
            file.remove();
    }
    if (!written) {
        qWarning().noquote() << "Macro export: cannot write" << path << file.errorString();
        prompt(QStringLiteral("error"), tr("Failed to export macro") + QLatin1Char(' ') + tr("\"") + name + tr("\""));
    }
    return written;
}

// Checks the whole file before touching the device, so a rejected file changes neither the mouse
// nor the list. The first failed check shows its prompt and ends the import.
void MacroManager::importMacro(int index)
{
    FileDialogs* dialogs = PointerCenter::getInstance()->fileDialogs();
    const QString path = dialogs ? dialogs->openFileName(tr("Select import JSON file"), QDir::homePath(),
                                                         tr("JSON file (*.json)"))
                                 : QString();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        prompt(QStringLiteral("error"), tr("Failed to read selected JSON file"));
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    file.close();
    // Text that does not parse gives a null document, which fails here just as a top-level array
    // does.
    if (!document.isObject()) {
        prompt(QStringLiteral("error"), tr("Invalid JSON format and cannot be parsed"));
        return;
    }
    const QJsonObject root = document.object();
    const QJsonValue platform = root.value(QStringLiteral("Platform"));
    if (!platform.isString() || platform.toString() != PlatformName) {
        prompt(QStringLiteral("error"), tr("This JSON file is not exported from K BAY"));
        return;
    }
    if (!root.contains(QStringLiteral("Macro"))) {
        prompt(QStringLiteral("error"), tr("\"Macro\" key is not included"));
        return;
    }
    // A "Macro" value that is not an object becomes an empty one, and is then reported as lacking
    // "ID".
    const QJsonObject body = root.value(QStringLiteral("Macro")).toObject();
    // Only the presence of these keys is checked, in this order, so a file lacking both "ID" and
    // "Name" reports "ID". QT_TR_NOOP marks the texts for translation, and tr looks them up when
    // one is shown.
    const struct {
        const char* key;
        const char* missing;
    } required[] = {
        {"ID", QT_TR_NOOP("\"ID\" key is not included in \"Macro\" object")},
        {"Name", QT_TR_NOOP("\"Name\" key is not included in \"Macro\" object")},
        {"PlayType", QT_TR_NOOP("\"PlayType\" key is not included in \"Macro\" object")},
        {"CycleNumber", QT_TR_NOOP("\"CycleNumber\" key is not included in \"Macro\" object")},
        {"IgnoreDelay", QT_TR_NOOP("\"IgnoreDelay\" key is not included in \"Macro\" object")},
        {"InfoList", QT_TR_NOOP("\"InfoList\" key is not included in \"Macro\" object")},
    };
    for (const auto& entry : required) {
        if (!body.contains(QLatin1String(entry.key))) {
            prompt(QStringLiteral("error"), tr(entry.missing));
            return;
        }
    }
    // The row is checked against the list as it stands after the dialog has closed; a row out of
    // range ends the import without a prompt.
    if (!m_device || !m_macroInfoModel || index < 0 || index >= m_macroInfoModel->rowCount())
        return;
    const MacroKeyName row = m_macroInfoModel->get(index);

    QVariantList events;
    // An "InfoList" that is not an array gives no events, and an item that is not an object gives
    // an event of six zeros.
    for (const QJsonValue& item : body.value(QStringLiteral("InfoList")).toArray()) {
        const QJsonObject event = item.toObject();
        QVariantMap map;
        for (const char* key : EventKeys)
            map.insert(QLatin1String(key), integerOf(event.value(QLatin1String(key))));
        events.append(map);
    }
    // The mouse keeps 16 bytes of a name; a file without one keeps the macro's own.
    QString name = deviceName(body.value(QStringLiteral("Name")).toString());
    // A name made only of spaces counts as missing too.
    if (name.trimmed().isEmpty())
        name = row.name;
    // The ID comes from the chosen row, not from the file: a macro exported with ID 5 and imported
    // over the row with ID 2 is written as 2.
    const QVariantMap macro{{QStringLiteral("ID"), row.id},
                            {QStringLiteral("Name"), name},
                            {QStringLiteral("PlayType"), integerOf(body.value(QStringLiteral("PlayType")))},
                            {QStringLiteral("CycleNumber"), integerOf(body.value(QStringLiteral("CycleNumber")))},
                            {QStringLiteral("IgnoreDelay"), body.value(QStringLiteral("IgnoreDelay")).toBool()},
                            {QStringLiteral("InfoList"), events}};
    if (!m_device->setMacro(macro)) {
        prompt(QStringLiteral("error"), tr("Failed to import macro"));
        return;
    }
    prompt(QStringLiteral("normal"), tr("Succeed to import macro"));
    // The row takes the name only after the device accepted the macro, and it is the shortened
    // name, so the list matches what was sent.
    m_macroInfoModel->setMacroName(index, name);
    // Loads by m_currentIndex, not by the imported index, so the current row stays the one
    // requested even when another row was imported over.
    getMacroAtIndex(m_currentIndex);
    emit macroNameChanged(row.id, name);
}
