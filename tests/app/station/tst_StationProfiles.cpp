// The built-in device profiles of the station models: every station of the
// model table (device types 4, 5 and 6) has its profile in the program's
// resources, with its lighting effects, the pictures of its lighting page and
// device list, and, on the screen stations whose home page shows a wallpaper,
// wallpapers that the resources hold.
#include "DeviceInfoManager.h"
#include "TestMain.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

QJsonObject stationProfile(const QString& model)
{
    QFile file(QStringLiteral(":/DeviceProfile/Device/") + QString(model).replace(' ', '-')
               + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

class tst_StationProfiles : public QObject
{
    Q_OBJECT

private slots:
    void everyStationHasItsProfile_data();
    void everyStationHasItsProfile();
};

void tst_StationProfiles::everyStationHasItsProfile_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("deviceType");
    const DeviceInfoManager::Table table = DeviceInfoManager::getDeviceInfoTable(0);
    for (auto it = table.begin(); it != table.end(); ++it) {
        const int type = it.value().deviceType;
        if (type >= 4 && type <= 6)
            QTest::newRow(qPrintable(it.key())) << it.key() << type;
    }
}

// Faults caught: a station model whose lighting page has no effects and whose
// screen page offers no wallpaper (no profile), a profile naming a picture or
// wallpaper the resources do not hold.
void tst_StationProfiles::everyStationHasItsProfile()
{
    QFETCH(QString, model);
    QFETCH(int, deviceType);
    const QJsonObject profile = stationProfile(model);
    QVERIFY2(!profile.isEmpty(), qPrintable(model + " has no device profile"));
    QVERIFY(!profile.value("lightMode").toArray().isEmpty());
    const QString picture = profile.value("image").toObject().value("src").toString();
    QVERIFY(!picture.isEmpty());
    for (const char* suffix : {"_0.png", "_1.png", "_0_rainbow.png"})
        QVERIFY2(QFile::exists(":/Image/BackImage/" + picture + suffix), qPrintable(picture + suffix));
    QVERIFY(QFile::exists(":/Image/Device/" + picture + ".png"));
    for (const QJsonValue& colour : profile.value("ProductColorType").toArray()) {
        const QString variant = picture + "_" + QString::number(colour.toObject().value("key").toInt()) + ".png";
        QVERIFY2(QFile::exists(":/Image/Device/" + variant), qPrintable(variant));
    }
    // The screen stations' home page shows one of the profile's wallpapers.
    if (deviceType >= 5 && model != QLatin1String("NQR6")) {
        const QJsonArray wallpapers = profile.value("paramWallpaper").toArray();
        QCOMPARE(wallpapers.size(), 3);
        for (const QJsonValue& name : wallpapers)
            QVERIFY2(QFile::exists(":/Image/Function/screenDevice/" + name.toString() + ".png"),
                     qPrintable(name.toString()));
    }
}

KBAY_TEST_MAIN(tst_StationProfiles)
#include "tst_StationProfiles.moc"
