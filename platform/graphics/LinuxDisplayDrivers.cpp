/*
 * Reads driver names out of sysfs: it narrows the class folder to card entries, sorts them by
 * number and takes the last part of each card's driver link.
 */
#include "LinuxDisplayDrivers.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

LinuxDisplayDrivers::LinuxDisplayDrivers(const QString& classFolder)
    : m_classFolder(classFolder)
{
}

QStringList LinuxDisplayDrivers::kernelDrivers() const
{
    static const QRegularExpression cardName(QStringLiteral("^card[0-9]+$"));
    const QDir folder(m_classFolder);
    QStringList cards = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    cards.erase(std::remove_if(cards.begin(), cards.end(),
                               [](const QString& name) { return !cardName.match(name).hasMatch(); }),
                cards.end());
    // card2 before card10.
    std::sort(cards.begin(), cards.end(),
              [](const QString& a, const QString& b) { return a.midRef(4).toInt() < b.midRef(4).toInt(); });
    QStringList drivers;
    for (const QString& card : cards) {
        const QFileInfo driver(folder.filePath(card + QStringLiteral("/device/driver")));
        const QString target = driver.symLinkTarget();
        const QString name = QFileInfo(target).fileName();
        // A card without a driver link gives an empty target and is left out. Two cards whose
        // links both end in "i915" give that name once, at the first card's place.
        if (!target.isEmpty() && !name.isEmpty() && !drivers.contains(name))
            drivers.append(name);
    }
    return drivers;
}
