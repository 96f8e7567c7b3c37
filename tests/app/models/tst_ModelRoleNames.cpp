// The QML pages bind to the models' role names; a misspelt or renumbered role
// shows an empty delegate without any error. One table of every model's roles.

#include "AppModel.h"
#include "CharModel.h"
#include "CloudProfileModel.h"
#include "ConfigureModel.h"
#include "CustomDisplayTextModel.h"
#include "DeviceModel.h"
#include "DpiModel.h"
#include "GameAppConfigModel.h"
#include "HLanDeviceModel.h"
#include "KeyModel.h"
#include "LanguageModel.h"
#include "LightModeModel.h"
#include "MacroInfoModel.h"
#include "MacroModel.h"
#include "OverviewModel.h"
#include "PicModel.h"
#include "ProductColorModel.h"
#include "ScreenPictureModel.h"
#include "SoundEffectModel.h"
#include "SubConfigModel.h"
#include "TestMain.h"
#include "TrayMenuModel.h"

#include <QtTest>

#include <functional>
#include <memory>

using ModelFactory = std::function<std::unique_ptr<QAbstractItemModel>()>;
using RoleTable = QHash<int, QByteArray>;
// Lets QVariant hold a std::function, which the data table needs because Qt Test stores each cell
// as a variant. It has to stand at global scope and before the first use of the type in a column.
// RoleTable needs no such line, since Qt registers a QHash of known types by itself.
Q_DECLARE_METATYPE(ModelFactory)

namespace {

// Returns a closure instead of a model, so the object is built only when its row runs, and the
// unique_ptr then owns it. It fits models whose constructor accepts a single nullptr; one that is
// built differently gets a lambda of its own, as MacroModel does.
template <typename Model>
ModelFactory factory()
{
    return [] { return std::unique_ptr<QAbstractItemModel>(new Model(nullptr)); };
}

// Names in role order, numbered from `first`.
QHash<int, QByteArray> numbered(int first, const QList<QByteArray>& names)
{
    // The position in the list decides the number: numbered(257, {"deviceName", "deviceID"}) gives
    // 257 for the first name and 258 for the second. A name put in the middle therefore shifts
    // each one after it.
    QHash<int, QByteArray> table;
    for (int i = 0; i < names.size(); ++i)
        table.insert(first + i, names.at(i));
    return table;
}

} // namespace

// One test body runs once per row of the table, so covering another model means adding a row and
// no code. Qt Test pairs the two slots by name: the one ending in _data fills the table for the
// other.
class tst_ModelRoleNames : public QObject
{
    Q_OBJECT
private slots:
    void roleNames_data();
    void roleNames();
};

void tst_ModelRoleNames::roleNames_data()
{
    // The strings must equal the variable names given to QFETCH, and each row streams its cells in
    // this column order.
    QTest::addColumn<ModelFactory>("make");
    QTest::addColumn<RoleTable>("expected");

    // The eighteen names take roles 0 to 17.
    QTest::newRow("DeviceModel") << ModelFactory([] {
        return std::unique_ptr<QAbstractItemModel>(new DeviceModel);
    }) << numbered(0, {"_devicePath", "_deviceReportPath", "_deviceName", "_deviceType", "_connectType",
                       "_connectState", "_batteryValue", "_imageSource", "_typeImageSource", "_isOpen",
                       "_batteryStatus", "_curConfigName", "_oldDeviceName", "_oldDeviceType",
                       "_imageSourceDark", "_subTitle", "_imageUrls", "_jumpUrls"});
    // 257 is Qt::UserRole + 1, the first number above the range Qt keeps for itself. Tables that
    // start at 0 share numbers with Qt's own roles instead, such as Qt::DisplayRole.
    QTest::newRow("HLanDeviceModel") << factory<HLanDeviceModel>()
                                     << numbered(257, {"deviceName", "deviceID", "ipAddress", "rfAddress",
                                                       "deviceStatus", "isSelect"});
    QTest::newRow("TrayMenuModel") << factory<TrayMenuModel>()
                                   << numbered(257, {"group", "buttonIndex", "type_image", "name", "battery",
                                                     "connect_type", "batteryStatus", "curConfigName", "isActive"});
    QTest::newRow("LanguageModel") << factory<LanguageModel>() << numbered(0, {"_checkable", "_lang", "_checked"});
    QTest::newRow("ProductColorModel") << factory<ProductColorModel>()
                                       << numbered(0, {"id", "colorName", "rectColor", "textColor"});
    // The constructor takes two arguments, which the factory template cannot supply.
    QTest::newRow("MacroModel") << ModelFactory([] {
        return std::unique_ptr<QAbstractItemModel>(new MacroModel(nullptr, nullptr));
    }) << numbered(0, {"type", "name", "keyCode", "keyPressed", "delay", "coordinateX", "coordinateY", "changed"});
    QTest::newRow("MacroInfoModel") << factory<MacroInfoModel>() << numbered(0, {"id", "name", "selected"});
    QTest::newRow("AppModel") << factory<AppModel>()
                              << numbered(0, {"appName", "appIcon", "appPath", "windowTitle", "config"});
    QTest::newRow("SubConfigModel") << factory<SubConfigModel>()
                                    << numbered(0, {"deviceName", "deviceType", "configID", "configName"});
    QTest::newRow("GameAppConfigModel") << factory<GameAppConfigModel>()
                                        << numbered(257, {"appName", "appIcon", "mouseConfigId", "keyboardConfigId",
                                                          "configed", "appPath", "keyboardName"});
    // "name" is 257 and "id" 258, the other way round from their declaration.
    QTest::newRow("ConfigureModel") << factory<ConfigureModel>()
                                    << QHash<int, QByteArray>{{258, "id"}, {257, "name"}, {259, "configType"},
                                                              {260, "mouseConfigId"}, {261, "keyboardConfigId"}};
    QTest::newRow("CloudProfileModel") << factory<CloudProfileModel>()
                                       << numbered(0, {"ID", "device", "profile", "date", "path"});
    // Role names are case-sensitive in QML, so "Id" here, "ID" in the cloud profiles and "id"
    // elsewhere are three different names to a page.
    QTest::newRow("DpiModel") << factory<DpiModel>() << numbered(0, {"Id", "DpiX", "DpiY", "OpenXY"});
    QTest::newRow("LightModeModel") << factory<LightModeModel>() << numbered(0, {"id", "name", "type"});
    QTest::newRow("SoundEffectModel") << factory<SoundEffectModel>() << numbered(0, {"id", "name"});
    QTest::newRow("PicModel") << factory<PicModel>() << numbered(0, {"id", "name", "picPath"});
    QTest::newRow("ScreenPictureModel") << factory<ScreenPictureModel>()
                                        << numbered(257, {"picturePath", "pictureId", "pictureName", "isUploaded",
                                                          "isShow"});
    QTest::newRow("CustomDisplayTextModel") << factory<CustomDisplayTextModel>()
                                            << numbered(257, {"itemId", "name", "isShow", "picPath", "time"});
    QTest::newRow("KeyModel") << factory<KeyModel>()
                              << numbered(0, {"id", "layoutID", "type", "stype", "code", "name", "img", "remapName",
                                              "remapImg", "x", "y", "alignLeft"});
    QTest::newRow("CharModel") << factory<CharModel>()
                               << numbered(0, {"keyword", "name", "alias", "type", "stype", "code", "modifierCode",
                                               "image", "tip"});
    QTest::newRow("OverviewModel") << factory<OverviewModel>() << numbered(0, {"key", "value", "state", "url"});
}

void tst_ModelRoleNames::roleNames()
{
    // The aliases matter here: QFETCH is a macro, and the comma in QHash<int, QByteArray> would
    // split its argument in two.
    QFETCH(ModelFactory, make);
    QFETCH(RoleTable, expected);

    // The model has no rows added to it, so its names must be there before any data is.
    const std::unique_ptr<QAbstractItemModel> model = make();
    const QHash<int, QByteArray> names = model->roleNames();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(names.value(it.key()), it.value());
    // The loop alone would accept a model with additional roles. With each expected pair found and
    // the sizes equal, the two tables are the same.
    QCOMPARE(names.size(), expected.size());
    // Built anew or cached, a second call must give the same table.
    QCOMPARE(model->roleNames(), names);
}

KBAY_TEST_GUILESS_MAIN(tst_ModelRoleNames)
#include "tst_ModelRoleNames.moc"
