#include "FirmwareComponentUpgrade.h"

#include "FirmwareUpgraderFactory.h"

FirmwareComponentUpgrade::FirmwareComponentUpgrade(int upgraderFamily)
    : family(upgraderFamily)
{
}

FirmwareComponentUpgrade FirmwareComponentUpgrade::light()
{
    FirmwareComponentUpgrade light(FirmwareUpgraderFactory::Telink);
    light.folderMustExist = true;
    light.ownFields = QStringList{QStringLiteral("Vid")};
    return light;
}

FirmwareComponentUpgrade FirmwareComponentUpgrade::transparent()
{
    FirmwareComponentUpgrade transparent(FirmwareUpgraderFactory::WCH);
    transparent.ownFields = QStringList{QStringLiteral("Vid"),         QStringLiteral("Pid"),
                                        QStringLiteral("WirelessPid"), QStringLiteral("DeviceType"),
                                        QStringLiteral("ChipType"),    QStringLiteral("WirelessChipType")};
    return transparent;
}

FirmwareComponentUpgrade FirmwareComponentUpgrade::screen()
{
    FirmwareComponentUpgrade screen(FirmwareUpgraderFactory::Screen);
    screen.rule = Rule::ScreenImage;
    screen.ownFields = QStringList{QStringLiteral("Vid"), QStringLiteral("Pid"), QStringLiteral("WirelessPid")};
    return screen;
}

FirmwareComponentUpgrade FirmwareComponentUpgrade::headset()
{
    FirmwareComponentUpgrade headset(FirmwareUpgraderFactory::Solvane);
    headset.folderMustExist = true;
    headset.rule = Rule::FotImage;
    headset.ownFields = QStringList{QStringLiteral("Vid"), QStringLiteral("Pid"), QStringLiteral("WirelessPid"),
                                    QStringLiteral("Iface"), QStringLiteral("WirelessIface")};
    headset.ownInfoWhenEmpty = true;
    headset.progressConnection = Qt::QueuedConnection;
    headset.packageRefusal = "Solvane init firmware upgrade failed.";
    return headset;
}

FirmwarePackageFolder FirmwareComponentUpgrade::package(const QString& folder) const
{
    QVariantMap refusal;
    // Without the test a missing folder lists nothing and fails the rule.
    if (folderMustExist && !FirmwarePackageFolder::exists(folder, &refusal))
        return {QString(), refusal};
    const QString bin = QStringLiteral("BIN");
    switch (rule) {
    case Rule::AppImage:
        break;
    case Rule::ScreenImage:
        return FirmwarePackageFolder::singleImage(folder, FirmwarePackageFolder::ImageRule({bin}, QStringLiteral("screen")));
    case Rule::FotImage:
        return FirmwarePackageFolder::fotImage(folder);
    }
    return FirmwarePackageFolder::singleImage(folder, FirmwarePackageFolder::ImageRule({bin}));
}

QVariantMap FirmwareComponentUpgrade::deviceInfo(const QVariantMap& params, const QVariantMap& ownInfo,
                                                 const QMap<QString, int>& ownIds) const
{
    QVariantMap info = params.isEmpty() && ownInfoWhenEmpty ? ownInfo : params;
    for (const QString& name : ownFields)
        info.insert(name, ownIds.value(name));
    return info;
}
