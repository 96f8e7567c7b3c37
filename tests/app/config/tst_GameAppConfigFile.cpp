#include "AppModel.h"
#include "GameAppConfigFile.h"
#include "GameAppMatching.h"
#include "SubConfigModel.h"
#include "TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The per-application profiles file: its golden layout both ways, the older
// format's migration, a file that does not parse, the edits after a
// configuration was deleted or renamed, and the matching tables.
class tst_GameAppConfigFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTripGolden();
    void olderFormatMigrationGolden();
    void unparseableFileKeptBeforeSave();
    void editsAfterDeleteAndRename();
    void editsLeaveAnUnreadableFile();
    void fuzzyComparePaths_data();
    void fuzzyComparePaths();
    void titleFamilies_data();
    void titleFamilies();
};

namespace {
QByteArray bindingsFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBindingsFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList rowsOf(const AppModel& model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        QString text = index.data(AppModel::AppNameRole).toString() + "|" + index.data(AppModel::AppPathRole).toString()
            + "|" + index.data(AppModel::AppIconRole).toString() + "|" + index.data(AppModel::WindowTitleRole).toString();
        if (SubConfigModel* bindings = model.configModelAt(row)) {
            for (int b = 0; b < bindings->rowCount(); ++b) {
                const QModelIndex binding = bindings->index(b);
                text += QStringLiteral(" [%1 %2 %3 %4]")
                            .arg(binding.data(SubConfigModel::DeviceNameRole).toString())
                            .arg(binding.data(SubConfigModel::DeviceTypeRole).toInt())
                            .arg(binding.data(SubConfigModel::ConfigIdRole).toInt())
                            .arg(binding.data(SubConfigModel::ConfigNameRole).toString());
            }
        }
        rows << text;
    }
    return rows;
}

// Two applications: a game bound to a mouse and a keyboard configuration, and a
// program with no binding yet.
const QByteArray twoAppsGolden = R"({
    "apps": [
        {
            "appIcon": "iVBORw0K",
            "appName": "Game",
            "appPath": "/games/Game.exe",
            "devices": [
                {
                    "configID": 2,
                    "configName": "Work",
                    "deviceName": "KX9 MAX",
                    "deviceType": 1
                },
                {
                    "configID": 1,
                    "configName": "FPS",
                    "deviceName": "Y700diy-98",
                    "deviceType": 0
                }
            ],
            "windowTitle": "Game Product"
        },
        {
            "appIcon": "",
            "appName": "notes",
            "appPath": "/usr/bin/notes",
            "devices": [
            ],
            "windowTitle": ""
        }
    ]
}
)";

void fillTwoApps(AppModel& model)
{
    auto* game = new SubConfigModel;
    game->append("KX9 MAX", 1, 2, "Work");
    game->append("Y700diy-98", 0, 1, "FPS");
    model.append("Game", "iVBORw0K", "/games/Game.exe", "Game Product", game);
    model.append("notes", "", "/usr/bin/notes", "", new SubConfigModel);
}
} // namespace

void tst_GameAppConfigFile::roundTripGolden()
{
    QTemporaryDir dir;
    const GameAppConfigFile file(dir.filePath("configs/game_app_configs.json"));
    AppModel model;
    fillTwoApps(model);
    // Fault caught: a missing folder not made, keys or order other than the file's.
    QVERIFY(file.save(model));
    QCOMPARE(bindingsFileBytes(file.path()), twoAppsGolden);

    AppModel loaded;
    QCOMPARE(file.load(loaded, QString(), -1), GameAppConfigFile::LoadResult::Loaded);
    QCOMPARE(rowsOf(loaded), rowsOf(model));
    QCOMPARE(rowsOf(loaded).first(), QString("Game|/games/Game.exe|iVBORw0K|Game Product [KX9 MAX 1 2 Work] "
                                             "[Y700diy-98 0 1 FPS]"));
    QVERIFY(file.save(loaded));
    QCOMPARE(bindingsFileBytes(file.path()), twoAppsGolden);
    QVERIFY(!QFile::exists(file.path() + ".bak"));
}

void tst_GameAppConfigFile::olderFormatMigrationGolden()
{
    QTemporaryDir dir;
    const GameAppConfigFile file(dir.filePath("game_app_configs.json"));
    const QByteArray older = R"({"app": [{"appName": "Game", "appIcon": "i", "appPath": "C:\\G\\Game.exe",
        "configed": true, "mouseConfigId": 3, "keyboardConfigId": 2, "keyboardName": "Work"},
        {"appName": "Tool", "appIcon": "j", "appPath": "C:\\T\\Tool.exe", "windowTitle": "Tool Pro",
        "configed": false, "mouseConfigId": -1, "keyboardConfigId": -1, "keyboardName": ""}]})";
    writeBindingsFile(file.path(), older);

    AppModel model;
    model.append("kept", "", "/x", "", new SubConfigModel);
    // No device selected: nothing to give the bindings to yet.
    QCOMPARE(file.load(model, QString(), -1), GameAppConfigFile::LoadResult::OlderFormatWaiting);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(bindingsFileBytes(file.path()), older);

    QCOMPARE(file.load(model, "Y700diy-98", 0), GameAppConfigFile::LoadResult::Migrated);
    QCOMPARE(rowsOf(model), QStringList({"Game|C:\\G\\Game.exe|i| [Y700diy-98 0 2 Work]",
                                         "Tool|C:\\T\\Tool.exe|j|Tool Pro [Y700diy-98 0 -1 ]"}));
    const QByteArray migrated = R"({
    "apps": [
        {
            "appIcon": "i",
            "appName": "Game",
            "appPath": "C:\\G\\Game.exe",
            "devices": [
                {
                    "configID": 2,
                    "configName": "Work",
                    "deviceName": "Y700diy-98",
                    "deviceType": 0
                }
            ]
        },
        {
            "appIcon": "j",
            "appName": "Tool",
            "appPath": "C:\\T\\Tool.exe",
            "devices": [
                {
                    "configID": -1,
                    "configName": "",
                    "deviceName": "Y700diy-98",
                    "deviceType": 0
                }
            ],
            "windowTitle": "Tool Pro"
        }
    ]
}
)";
    QCOMPARE(bindingsFileBytes(file.path()), migrated);
    // Fault caught: the older file, whose bindings were guessed for this device, lost.
    QCOMPARE(bindingsFileBytes(file.path() + ".bak"), older);
    QCOMPARE(file.load(model, "KX9 MAX", 1), GameAppConfigFile::LoadResult::Loaded);
    QCOMPARE(model.rowCount(), 2);
}

void tst_GameAppConfigFile::unparseableFileKeptBeforeSave()
{
    QTemporaryDir dir;
    const GameAppConfigFile file(dir.filePath("game_app_configs.json"));
    const QByteArray broken = "{\"apps\": [{\"appName\": \"Game\", \"devices\": [";
    writeBindingsFile(file.path(), broken);
    AppModel model;
    fillTwoApps(model);
    QCOMPARE(file.load(model, "KX9 MAX", 1), GameAppConfigFile::LoadResult::Unchanged);
    QCOMPARE(model.rowCount(), 2);
    // Fault caught: the user's bindings in a file cut short destroyed by the next save.
    QVERIFY(file.save(model));
    QCOMPARE(bindingsFileBytes(file.path() + ".bak"), broken);
    QCOMPARE(bindingsFileBytes(file.path()), twoAppsGolden);
    QVERIFY(file.save(model));
    QVERIFY(!QFile::exists(file.path() + ".bak.1"));
}

void tst_GameAppConfigFile::editsAfterDeleteAndRename()
{
    QTemporaryDir dir;
    const GameAppConfigFile file(dir.filePath("game_app_configs.json"));
    AppModel model;
    auto* first = new SubConfigModel;
    first->append("Y700diy-98", 0, 3, "Three");
    first->append("KX9 MAX", 1, 3, "Mouse three");
    first->append("Y700diy-98", 0, 1, "One");
    first->append("Y700diy-98", 1, 3, "Same name, other type");
    model.append("Game", "", "/g", "", first);
    auto* second = new SubConfigModel;
    second->append("Y700diy-98", 0, 3, "Three");
    model.append("Tool", "", "/t", "", second);
    QVERIFY(file.save(model));

    // Fault caught: another model's, type's or configuration's bindings dropped;
    // an application left without bindings dropped.
    QVERIFY(file.dropBindings("Y700diy-98", 0, 3));
    AppModel loaded;
    QCOMPARE(file.load(loaded, QString(), -1), GameAppConfigFile::LoadResult::Loaded);
    QCOMPARE(rowsOf(loaded), QStringList({"Game|/g|| [KX9 MAX 1 3 Mouse three] [Y700diy-98 0 1 One] "
                                          "[Y700diy-98 1 3 Same name, other type]",
                                          "Tool|/t||"}));
    QVERIFY(file.renameBindings("Y700diy-98", 0, 1, "Renamed"));
    QVERIFY(file.renameBindings("Y700diy-98", 0, 7, "No such"));
    QCOMPARE(file.load(loaded, QString(), -1), GameAppConfigFile::LoadResult::Loaded);
    QCOMPARE(rowsOf(loaded).first(), QString("Game|/g|| [KX9 MAX 1 3 Mouse three] [Y700diy-98 0 1 Renamed] "
                                             "[Y700diy-98 1 3 Same name, other type]"));
    // The models themselves are not touched by the edits.
    QCOMPARE(model.configModelAt(0)->rowCount(), 4);
}

void tst_GameAppConfigFile::editsLeaveAnUnreadableFile()
{
    QTemporaryDir dir;
    const GameAppConfigFile file(dir.filePath("game_app_configs.json"));
    QVERIFY(!file.dropBindings("Y700diy-98", 0, 3));
    QVERIFY(!QFile::exists(file.path()));
    writeBindingsFile(file.path(), "not json");
    QVERIFY(!file.renameBindings("Y700diy-98", 0, 3, "x"));
    QCOMPARE(bindingsFileBytes(file.path()), QByteArray("not json"));
}

void tst_GameAppConfigFile::fuzzyComparePaths_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("equal");
    QTest::newRow("letter case") << "C:/Games/Game.EXE" << "c:/games/game.exe" << true;
    QTest::newRow("slashes") << "C:\\Games\\Game.exe" << "c:/games/game.exe" << true;
    QTest::newRow("blanks around") << "  /opt/Game \t" << "/opt/game" << true;
    QTest::newRow("names") << "VALORANT-Win64-Shipping" << "valorant-win64-shipping" << true;
    QTest::newRow("inner blank") << "/opt/my game" << "/opt/mygame" << false;
    QTest::newRow("other file") << "/opt/game1" << "/opt/game2" << false;
    QTest::newRow("prefix only") << "/opt/game" << "/opt/game.exe" << false;
}

void tst_GameAppConfigFile::fuzzyComparePaths()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, equal);
    QCOMPARE(GameAppMatching::fuzzyComparePaths(first, second), equal);
    QCOMPARE(GameAppMatching::fuzzyComparePaths(second, first), equal);
}

void tst_GameAppConfigFile::titleFamilies_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("candidates");
    const QStringList valorant{"VALORANT-Win64-Shipping", "aclos-launcher", "launcher", "无畏契约登录器"};
    const QStringList zhuxian{"ZhuxianClient-Win64-Shipping", "ZXSJGame", "ZXSJLauncher"};
    const QStringList nishuihan{"GacRunnerNG", "LootHoarder"};
    const QStringList league{"League of Legends", "LeagueClientUx", "英雄联盟"};
    const QStringList starRail{"StarRail", "崩坏：星穹铁道", "星穹铁道"};
    QTest::newRow("VALORANT with blanks") << " VALORANT " << valorant;
    QTest::newRow("VALORANT in Chinese") << "无畏契约 登录" << valorant;
    // Fault caught: the family tests made case-insensitive.
    QTest::newRow("valorant lower case") << "valorant" << QStringList{"valorant"};
    QTest::newRow("VALORANT in a longer title") << "VALORANT tips" << QStringList{"VALORANT tips"};
    QTest::newRow("Zhuxian world") << "诛仙世界启动器 更新" << zhuxian;
    QTest::newRow("ZhuxianClient") << "ZhuxianClient" << zhuxian;
    QTest::newRow("Nishuihan") << "逆水寒 客户端" << nishuihan;
    QTest::newRow("League") << "League of Legends (TM) Client" << league;
    QTest::newRow("League in Chinese") << "英雄联盟" << league;
    QTest::newRow("Star Rail") << "Honkai: Star Rail" << starRail;
    QTest::newRow("Star Rail in Chinese") << "崩坏：星穹铁道" << starRail;
    QTest::newRow("anything else") << "  Notes  " << QStringList{"Notes"};
}

void tst_GameAppConfigFile::titleFamilies()
{
    QFETCH(QString, title);
    QFETCH(QStringList, candidates);
    QCOMPARE(GameAppMatching::titleCandidates(title), candidates);
}

KBAY_TEST_MAIN(tst_GameAppConfigFile)
#include "tst_GameAppConfigFile.moc"
