#include "KClipboardFiles.h"

#include <QJsonArray>

namespace {
QString digits(std::uint64_t value)
{
    return QString::number(qulonglong(value));
}

std::uint64_t numberOf(const QJsonObject& entry, const char* key)
{
    const QJsonValue value = entry.value(QLatin1String(key));
    if (!value.isString())
        return 0;
    bool ok = false;
    const qulonglong number = value.toString().toULongLong(&ok, 10);
    return ok ? number : 0;
}

std::uint32_t word(const QJsonObject& entry, const char* key)
{
    // The 32-bit fields take the low 32 bits of what was written.
    return std::uint32_t(numberOf(entry, key) & 0xFFFFFFFFu);
}
} // namespace

QJsonObject KClipboardFiles::toJson() const
{
    QJsonArray entries;
    for (const KFileInfo& info : list) {
        const FileFindData& find = info.findData;
        QJsonObject entry;
        entry.insert(QStringLiteral("dwFileAttributes"), digits(find.dwFileAttributes));
        entry.insert(QStringLiteral("ftCreationTime"), digits(find.ftCreationTime.value()));
        entry.insert(QStringLiteral("ftLastAccessTime"), digits(find.ftLastAccessTime.value()));
        entry.insert(QStringLiteral("ftLastWriteTime"), digits(find.ftLastWriteTime.value()));
        entry.insert(QStringLiteral("nFileSizeHigh"), digits(find.nFileSizeHigh));
        entry.insert(QStringLiteral("nFileSizeLow"), digits(find.nFileSizeLow));
        entry.insert(QStringLiteral("dwReserved0"), digits(find.dwReserved0));
        entry.insert(QStringLiteral("dwReserved1"), digits(find.dwReserved1));
        entry.insert(QStringLiteral("isDir"), info.isDir);
        entry.insert(QStringLiteral("basePath"), info.basePath);
        entry.insert(QStringLiteral("relativePath"), info.relativePath);
        entry.insert(QStringLiteral("fileName"), info.fileName);
        entries.append(entry);
    }
    QJsonObject object;
    object.insert(QStringLiteral("basePath"), basePath);
    object.insert(QStringLiteral("list"), entries);
    return object;
}

void KClipboardFiles::fromJson(const QJsonObject& object)
{
    basePath = object.value(QStringLiteral("basePath")).toString();
    list.clear();
    const QJsonArray entries = object.value(QStringLiteral("list")).toArray();
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        KFileInfo info;
        FileFindData& find = info.findData;
        find.dwFileAttributes = word(entry, "dwFileAttributes");
        find.ftCreationTime = FileTime::fromValue(numberOf(entry, "ftCreationTime"));
        find.ftLastAccessTime = FileTime::fromValue(numberOf(entry, "ftLastAccessTime"));
        find.ftLastWriteTime = FileTime::fromValue(numberOf(entry, "ftLastWriteTime"));
        find.nFileSizeHigh = word(entry, "nFileSizeHigh");
        find.nFileSizeLow = word(entry, "nFileSizeLow");
        find.dwReserved0 = word(entry, "dwReserved0");
        find.dwReserved1 = word(entry, "dwReserved1");
        info.isDir = entry.value(QStringLiteral("isDir")).toBool(false);
        info.basePath = entry.value(QStringLiteral("basePath")).toString();
        info.relativePath = entry.value(QStringLiteral("relativePath")).toString();
        info.fileName = entry.value(QStringLiteral("fileName")).toString();
        list.append(info);
    }
}

void KClipboardFiles::registerMetaTypes()
{
    qRegisterMetaType<KFileInfo>("KFileInfo");
    qRegisterMetaType<KFileInfoList>("KFileInfoList");
    qRegisterMetaType<KClipboardFiles>("KClipboardFiles");
}
