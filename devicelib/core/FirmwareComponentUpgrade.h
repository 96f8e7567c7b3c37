#pragma once

#include "FirmwarePackageFolder.h"

#include <QMap>
#include <QVariantMap>
#include <QtCore/qnamespace.h>

#include <functional>

// What sets one of the operations that update a component of the device apart
// (its lighting controller, its transparent bridge, its screen, a headset): the
// upgrader family, the folder test and rule of its package, which of the
// device object's own ids go into the device information, how progress is
// connected, the answer to a refused package, and the steps the device takes
// before the start. The device's firmware life cycle runs them all the same way.
class FirmwareComponentUpgrade
{
public:
    // The folder rules: one BIN image directly or in an "app" or "screen"
    // subfolder, or the headset's FOT image.
    enum class Rule { AppImage, ScreenImage, FotImage };

    static FirmwareComponentUpgrade light();
    static FirmwareComponentUpgrade transparent();
    static FirmwareComponentUpgrade screen();
    static FirmwareComponentUpgrade headset();

    // The folder test (when the operation asks for it) and the rule.
    FirmwarePackageFolder package(const QString& folder) const;
    // `params`, or the device's own information when the operation takes it
    // for an empty map, with the entries of `ownFields` overwritten by
    // `ownIds`.
    QVariantMap deviceInfo(const QVariantMap& params, const QVariantMap& ownInfo,
                           const QMap<QString, int>& ownIds) const;

    // The upgrader's family; FirmwareChipTable::FamilyNotBuilt: the rule is
    // applied, nothing made.
    int family;
    bool folderMustExist = false;
    Rule rule = Rule::AppImage;
    // The entries overwritten with the device object's own field of that name.
    QStringList ownFields;
    // An empty device information map stands for the device's own.
    bool ownInfoWhenEmpty = false;
    Qt::ConnectionType progressConnection = Qt::AutoConnection;
    const char* packageRefusal = "Invalid file.";
    // After the hand-over and the package check: an empty answer starts the
    // upgrader, any other is the operation's answer.
    std::function<QVariantMap()> steps;

private:
    explicit FirmwareComponentUpgrade(int upgraderFamily);
};
