#include "FirmwareChipTable.h"

#include "FirmwareUpgraderFactory.h"

namespace {
const QVector<FirmwareChipTable::Row>& chipRows()
{
    using F = FirmwareUpgraderFactory;
    using T = FirmwareChipTable;
    using Image = FirmwarePackageFolder::ImageRule;
    const QString bin = QStringLiteral("BIN");
    static const QVector<T::Row> rows = {
        {{0}, T::FolderRule::Realtek, {}, F::Realtek, T::NoStep},
        {{1, 3}, T::FolderRule::SingleImage, Image({QStringLiteral("SUIT")}), F::Nordic, T::NoStep},
        {{17}, T::FolderRule::SingleImage, Image({bin}), F::Nordic, T::NoStep},
        {{2, 7}, T::FolderRule::SingleImage, Image({bin}), F::Telink, T::NoStep},
        {{4, 10}, T::FolderRule::SingleImage, Image({QStringLiteral("FWPKG")}), F::NearLink, T::NoStep},
        {{6, 11}, T::FolderRule::ImagePair, {}, F::NordicL15, T::ThroughSmp},
        {{8, 15, 187},
         T::FolderRule::SingleImage,
         Image({bin, QStringLiteral("HEX")}),
         F::WCH585,
         T::BootLoaderCommand},
        {{9},
         T::FolderRule::SingleImage,
         Image({bin}, QStringLiteral("app"), 2, {bin, QStringLiteral("DAT")}),
         F::Nordic52,
         T::SerialBootLoader},
        {{12}, T::FolderRule::SingleImage, Image({bin}), F::Viroved, T::TellsHeadPhone},
        {{14}, T::FolderRule::SingleImage, Image({bin}), F::WCH, T::NoStep},
        {{16}, T::FolderRule::SingleImage, Image({QStringLiteral("FOT")}), F::Solvane, T::TellsHeadPhone},
    };
    return rows;
}
} // namespace

const FirmwareChipTable::Row* FirmwareChipTable::find(int chipType)
{
    for (const Row& row : chipRows()) {
        if (row.chipTypes.contains(chipType))
            return &row;
    }
    return nullptr;
}

FirmwarePackageFolder FirmwareChipTable::package(const Row& row, const QString& folder)
{
    switch (row.rule) {
    case FolderRule::SingleImage:
        return FirmwarePackageFolder::singleImage(folder, row.image);
    case FolderRule::ImagePair:
        return FirmwarePackageFolder::imagePair(folder);
    case FolderRule::Realtek:
        break;
    }
    return FirmwarePackageFolder::realtekImages(folder);
}
