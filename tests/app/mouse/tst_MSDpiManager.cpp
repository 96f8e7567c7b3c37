// The DPI page manager on a simulated KX9PRO through the real transport, command
// protocol and request worker, wired by the program's own page-manager row: the
// slider values of the mouse's limits, the level table in the mouse's memory, the
// level list and the mouse's profile after every change, and what a refused or
// failed change leaves.

#include "ConfigManager.h"
#include "DeviceConfigEngine.h"
#include "DpiModel.h"
#include "DpiValueList.h"
#include "FakeClock.h"
#include "HidBackend.h"
#include "KeyModel.h"
#include "MSDpiManager.h"
#include "Mouse.h"
#include "MouseMemory.h"
#include "PageManagerTable.h"
#include "PointerCenter.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "SimHidBackend.h"
#include "SimMouse.h"
#include "TestMain.h"
#include "TestWait.h"
#include "ProfileLoad.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The generic mouse's DPI table: X of levels 1 to 7, the level count - 1, the
// current level - 1, and the Y block.
constexpr quint32 DpiX = 0x888;
constexpr quint32 LevelCount = 0x896;
constexpr quint32 CurrentLevel = 0x898;
constexpr quint32 DpiY = 0x8C8;
constexpr quint32 KeyTable = 0x600;

using Levels = QVector<QPair<int, int>>; // (X, Y) of levels 1 to n
using Samples = QVector<QPair<int, int>>; // (index, value) of a value list

QByteArray le16(const Levels& levels, bool y)
{
    QByteArray bytes;
    for (int i = 0; i < 7; ++i) {
        const int v = i < levels.size() ? (y ? levels.at(i).second : levels.at(i).first) : 800;
        bytes.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    }
    return bytes;
}

int le16At(const QByteArray& bytes, int offset)
{
    return quint8(bytes.at(offset)) | (quint8(bytes.at(offset + 1)) << 8);
}

Levels levelsOf(const QVariantList& x, const QVariantList& y)
{
    Levels levels;
    for (int i = 0; i < x.size() && i < y.size(); ++i)
        levels.append({x.at(i).toInt(), y.at(i).toInt()});
    return levels;
}

Levels sameOnBothAxes(std::initializer_list<int> values)
{
    Levels levels;
    for (int v : values)
        levels.append({v, v});
    return levels;
}

// A generic mouse whose DPI limits a test chooses; every other operation is the
// mouse's own.
class LimitsMouse : public Mouse
{
public:
    using Mouse::Mouse;
    QVariantMap limits;
    ResultMap getDPISupportInfo() override
    {
        if (limits.isEmpty())
            return Mouse::getDPISupportInfo();
        return {{QStringLiteral("code"), QStringLiteral("1")}, {QStringLiteral("msg"), QString()},
                {QStringLiteral("DataMap"), limits}};
    }
};

// One simulated KX9PRO on its cable, its mouse object opened through the real
// transport, the request worker (run pass by pass on the test's thread), the
// prompt manager, the mouse's profile in a temporary folder, and the DPI page
// manager created and wired by the program's row.
class DpiRig
{
public:
    explicit DpiRig(const QString& connectType = QStringLiteral("wired"))
        : m_connectType(connectType)
    {
        Clock::install(&clock);
        HidBackend::install(&backend);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        sim = std::make_shared<SimMouse>(0x24AE, Kx9ProWired, QStringLiteral("SIMKX9PRO"), 0xFF);
        sim->setProductName(QStringLiteral("KX9PRO"));
        sim->addInterface(1, {0x0E, 0x02});
        backend.addDevice(sim);
        mouse = std::make_unique<LimitsMouse>(QStringLiteral("KX9PRO"), QStringLiteral("wired"));
    }
    ~DpiRig()
    {
        manager.reset();
        reader.setDevice(nullptr);
        PointerCenter::getInstance()->createConfigManager(-1, QString(), 0, nullptr);
        mouse.reset();
        for (const auto& device : backend.devices())
            backend.removeDevice(device);
        HidBackend::install(nullptr);
        Clock::install(nullptr);
    }

    bool start()
    {
        QSignalSpy opened(mouse.get(), &BaseDevice::emitOpenDeviceSucceed);
        mouse->openDevice(QString::fromUtf8(sim->commandPath()), QString::fromUtf8(sim->reportPath()), QString(),
                          QStringLiteral("wired"));
        if (!opened.wait(TestWait::Ms))
            return false;
        reader.setDevice(mouse.get());
        PointerCenter::getInstance()->createConfigManager(1, QStringLiteral("KX9PRO"), 0, nullptr);
        if (!loadProfile(config(), QStringLiteral("CFG1")))
            return false;

        PageManagerTable::addProgramRows();
        for (const PageManagerRow& row : PageManagerTable::rowsFor(1, QStringLiteral("KX9PRO"))) {
            if (row.contextName != QLatin1String("ms_dpi_manager"))
                continue;
            PageManagerContext context;
            context.prompt = &prompt;
            context.device = mouse.get();
            context.name = QStringLiteral("KX9PRO");
            context.connectType = m_connectType;
            manager.reset(qobject_cast<MSDpiManager*>(row.create(context)));
            if (manager)
                row.wire(manager.get(), &reader);
        }
        if (!manager)
            return false;
        modelTester = std::make_unique<QAbstractItemModelTester>(manager->dpiModel());
        prompts = std::make_unique<QSignalSpy>(&prompt, &PromptManager::displayPromptPopup);
        return true;
    }
    // What the page does when it is shown: the limits, then the worker's reads.
    void load()
    {
        manager->loadInfo();
        pump();
        sim->clearWrittenReports();
    }
    void pump()
    {
        while (reader.processNext()) {
        }
    }
    void setLevels(const Levels& levels, int current)
    {
        sim->setMemory(DpiX, le16(levels, false));
        sim->setMemory(LevelCount, QByteArray(1, char(levels.size() - 1)));
        sim->setMemory(CurrentLevel, QByteArray(1, char(current - 1)));
        sim->setMemory(DpiY, le16(levels, true));
    }

    ConfigManager* config() const { return PointerCenter::getInstance()->getConfigManager(); }
    Levels memoryLevels() const
    {
        const int count = quint8(sim->memory(LevelCount, 1).at(0)) + 1;
        const QByteArray x = sim->memory(DpiX, 14);
        const QByteArray y = sim->memory(DpiY, 14);
        Levels levels;
        for (int i = 0; i < count && i < 7; ++i)
            levels.append({le16At(x, 2 * i), le16At(y, 2 * i)});
        return levels;
    }
    int memoryCurrent() const { return quint8(sim->memory(CurrentLevel, 1).at(0)) + 1; }
    Levels modelLevels() const
    {
        Levels levels;
        const QVector<DpiInfo> rows = manager->dpiModel()->dpiList();
        for (int row = 1; row < rows.size(); ++row)
            levels.append({rows.at(row).dpiX, rows.at(row).dpiY});
        return levels;
    }
    QVariantMap profile() const { return config()->loadCurrentConfig(QStringLiteral("dpi")); }
    QByteArray profileFile() const
    {
        DeviceConfigEngine::instance()->waitForWrites(); // profiles are written on the writer's thread
        QFile file(DeviceConfigEngine::instance()->currentConfigPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int memoryWrites() const
    {
        int writes = 0;
        for (const QByteArray& report : sim->writtenReports()) {
            if (report.size() > 2 && quint8(report.at(2)) == SimMemoryDevice::WriteMemory)
                ++writes;
        }
        return writes;
    }
    QString lastPrompt() const
    {
        if (prompts->isEmpty())
            return QString();
        return prompts->last().at(0).toString() + QLatin1Char('|') + prompts->last().at(1).toString();
    }

    // A page action: "add", "select N", "delete N", "xy N", "plus T", "minus T",
    // "input T V"; its writes made by the worker and their answers taken. True
    // when the page took the action and the mouse accepted it (no error shown).
    bool act(const QString& action)
    {
        const int promptsBefore = prompts->count();
        const bool asked = ask(action);
        answer();
        for (int i = promptsBefore; i < prompts->count(); ++i) {
            if (prompts->at(i).at(0).toString() == QLatin1String("error"))
                return false;
        }
        return asked;
    }
    // The worker's writes made and their answers handled here.
    void answer()
    {
        do {
            pump();
            QCoreApplication::sendPostedEvents();
        } while (reader.queuedTaskCount() > 0);
    }

    bool ask(const QString& action)
    {
        const QStringList parts = action.split(QLatin1Char(' '));
        const int a = parts.value(1).toInt();
        const int b = parts.value(2).toInt();
        const QString verb = parts.first();
        if (verb == QLatin1String("add"))
            return manager->addDpiInfo();
        if (verb == QLatin1String("select"))
            return manager->setCurrentDpiLevel(a);
        if (verb == QLatin1String("delete"))
            return manager->deleteDpiInfo(a);
        if (verb == QLatin1String("xy"))
            return manager->changeDpiXYOpen(a);
        if (verb == QLatin1String("plus"))
            return manager->addDpiValue(a);
        if (verb == QLatin1String("minus"))
            return manager->reduceDpiValue(a);
        if (verb == QLatin1String("input"))
            return manager->inputDpiValue(a, b);
        qFatal("unknown page action %s", qPrintable(action));
        return false;
    }

    FakeClock clock;
    SimHidBackend backend;
    QTemporaryDir home;
    std::shared_ptr<SimMouse> sim;
    std::unique_ptr<LimitsMouse> mouse;
    ReadDataHandler reader;
    PromptManager prompt;
    std::unique_ptr<MSDpiManager> manager;
    std::unique_ptr<QAbstractItemModelTester> modelTester;
    std::unique_ptr<QSignalSpy> prompts;

private:
    QString m_connectType;
};

#define START_RIG(rig) QVERIFY2((rig).start(), "the simulated mouse did not open or no DPI page row")

// The mouse, the level list and the profile show the same table.
#define VERIFY_AGREEMENT(rig, profileHoldsTable)                                                             \
    do {                                                                                                     \
        QCOMPARE((rig).modelLevels(), (rig).memoryLevels());                                                 \
        QCOMPARE((rig).manager->gridViewIndex(), (rig).memoryCurrent());                                     \
        const DpiInfo current = (rig).manager->dpiModel()->get((rig).memoryCurrent());                       \
        QCOMPARE((rig).manager->curValue(), current.dpiX);                                                   \
        QCOMPARE((rig).manager->curYValue(), current.dpiY);                                                  \
        const QVariantMap stored = (rig).profile();                                                          \
        QCOMPARE(stored.value("CurDpiGear").toInt(), (rig).memoryCurrent());                                 \
        if (profileHoldsTable) {                                                                             \
            QCOMPARE(levelsOf(stored.value("DPIListX").toList(), stored.value("DPIListY").toList()),        \
                     (rig).memoryLevels());                                                                  \
            QCOMPARE(stored.value("Size").toInt(), (rig).memoryLevels().size());                             \
        }                                                                                                    \
    } while (false)

} // namespace

class tst_MSDpiManager : public QObject
{
    Q_OBJECT

private slots:
    void programRowPublishesTheManagerForMice();
    void sliderValuesFromTheMouseLimits_data();
    void sliderValuesFromTheMouseLimits();
    void levelsReadThroughTheWorker();
    void levelChanges_data();
    void levelChanges();
    void valueSnapAndStep_data();
    void valueSnapAndStep();
    void independentAxes();
    void refusedWriteChangesNothing_data();
    void refusedWriteChangesNothing();
    void failedTableReadInventsNoLevels();
    void limitsWithoutValuesWriteNothing_data();
    void limitsWithoutValuesWriteNothing();
    void wrongAxisIsRefused_data();
    void wrongAxisIsRefused();
    void dpiButtonsMarkedOnTheLayout();
    void keyReadFailureIsShown();
    void levelSwitchedOnTheMouseSelectsWithoutWriting();
    void firmwareUpgradeSkipsOneLoad();
};

// Fault caught: the DPI page has no manager in the running program, or one for
// devices that are not mice.
void tst_MSDpiManager::programRowPublishesTheManagerForMice()
{
    PageManagerTable::clear();
    PageManagerTable::addProgramRows();
    PageManagerTable::addProgramRows();
    QStringList mouseRows;
    for (const PageManagerRow& row : PageManagerTable::rowsFor(1, QStringLiteral("KX9PRO")))
        mouseRows << row.contextName;
    QCOMPARE(mouseRows.count(QStringLiteral("ms_dpi_manager")), 1);
    for (int type : {0, 3, 4, 5, 6}) {
        for (const PageManagerRow& row : PageManagerTable::rowsFor(type, QStringLiteral("KX9PRO")))
            QVERIFY(row.contextName != QLatin1String("ms_dpi_manager"));
    }
}

void tst_MSDpiManager::sliderValuesFromTheMouseLimits_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("maximumNum");
    QTest::addColumn<int>("maxValue");
    QTest::addColumn<int>("maxIndex");
    QTest::addColumn<int>("midIndex");
    QTest::addColumn<QVector<int>>("scaleIndices");
    // (index, value) samples of the value list
    QTest::addColumn<Samples>("samples");

    QTest::newRow("generic mouse: two ranges, 6400 in the middle")
        << "wired" << 1 << 7 << 45000 << 1700 << 635 << QVector<int>{35, 75, 115, 155, 235, 315, 635}
        << Samples{{0, 50}, {1, 60}, {635, 6400}, {636, 6410}, {1000, 10050}, {1001, 10100},
                                    {1699, 45000}};
    QTest::newRow("Bluetooth LE: one range, split in halves")
        << "ble" << 0 << 5 << 2400 << 236 << 117 << QVector<int>{35, 75, 115, 155, 235}
        << Samples{{0, 50}, {117, 1220}, {235, 2400}};
}

// Fault caught: a value list that misses or repeats a value at the border of the
// two ranges, the middle or the scale labels in the wrong places, or the
// Bluetooth LE limits not taken for a Bluetooth LE mouse.
void tst_MSDpiManager::sliderValuesFromTheMouseLimits()
{
    QFETCH(QString, link);
    DpiRig rig(link);
    START_RIG(rig);
    QSignalSpy listChanged(rig.manager.get(), &MSDpiManager::optionalValueListChanged);
    rig.manager->loadInfo();

    QFETCH(int, type);
    QFETCH(int, maximumNum);
    QFETCH(int, maxValue);
    QFETCH(int, maxIndex);
    QFETCH(int, midIndex);
    QFETCH(QVector<int>, scaleIndices);
    QFETCH(Samples, samples);
    QCOMPARE(rig.manager->type(), type);
    QCOMPARE(rig.manager->maximumNum(), maximumNum);
    QCOMPARE(rig.manager->minValue(), 50);
    QCOMPARE(rig.manager->maxValue(), maxValue);
    QVERIFY(rig.manager->supDPIXY());
    QCOMPARE(rig.manager->maxIndex(), maxIndex);
    QCOMPARE(rig.manager->optionalValueList().size(), maxIndex);
    QCOMPARE(rig.manager->midIndex(), midIndex);
    QCOMPARE(rig.manager->scaleIndexList(), scaleIndices);
    const QVector<int> values = rig.manager->optionalValueList();
    for (const auto& sample : samples)
        QCOMPARE(values.at(sample.first), sample.second);
    QVERIFY(std::is_sorted(values.cbegin(), values.cend()));
    QVERIFY(std::adjacent_find(values.cbegin(), values.cend()) == values.cend());
    QCOMPARE(listChanged.count(), 1);
    // The limits came from the mouse object; the table read waits in the worker.
    QCOMPARE(rig.reader.queuedTaskCount(), 1);
}

// Fault caught: the levels, the current level or the independent-axes flag not
// taken from the mouse's memory, or a read that writes the profile.
void tst_MSDpiManager::levelsReadThroughTheWorker()
{
    DpiRig rig;
    START_RIG(rig);
    rig.setLevels({{400, 400}, {800, 1600}, {3200, 3200}}, 2);
    const QByteArray profileBefore = rig.profileFile();
    rig.load();

    QCOMPARE(rig.manager->dpiModel()->rowCount(), 4);
    const DpiInfo placeholder = rig.manager->dpiModel()->get(0);
    QCOMPARE(placeholder.id, 0);
    QCOMPARE(placeholder.dpiX, -1);
    QCOMPARE(placeholder.dpiY, -1);
    QCOMPARE(rig.modelLevels(), (Levels{{400, 400}, {800, 1600}, {3200, 3200}}));
    QCOMPARE(rig.manager->dpiModel()->get(2).openXY, true);
    QCOMPARE(rig.manager->dpiModel()->get(3).openXY, false);
    QCOMPARE(rig.manager->dpiModel()->get(3).id, 3);
    QCOMPARE(rig.manager->gridViewIndex(), 2);
    QCOMPARE(rig.manager->curValue(), 800);
    QCOMPARE(rig.manager->curYValue(), 1600);
    QVERIFY(rig.manager->curDpiXYOpen());
    QCOMPARE(rig.profileFile(), profileBefore);
    QCOMPARE(rig.prompts->count(), 0);
}

void tst_MSDpiManager::levelChanges_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<Levels>("levels");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("lastAccepted");
    QTest::addColumn<QString>("lastPrompt");

    // The simulated mouse starts with 400, 800, 1600, 3200, 6400, level 3 current.
    QTest::newRow("add, then select the new level as the page does")
        << QStringList{"add", "select 6"} << sameOnBothAxes({400, 800, 1600, 3200, 6400, 800}) << 6 << true << "";
    QTest::newRow("select, then add keeps the selection")
        << QStringList{"select 2", "add"} << sameOnBothAxes({400, 800, 1600, 3200, 6400, 800}) << 2 << true << "";
    QTest::newRow("add beyond the most the mouse holds")
        << QStringList{"add", "add", "add"} << sameOnBothAxes({400, 800, 1600, 3200, 6400, 800, 800}) << 3
        << false << "normal|Adding reaches the maximum limit";
    QTest::newRow("delete below the current level")
        << QStringList{"delete 2"} << sameOnBothAxes({400, 1600, 3200, 6400}) << 2 << true << "";
    QTest::newRow("delete above the current level")
        << QStringList{"delete 5"} << sameOnBothAxes({400, 800, 1600, 3200}) << 3 << true << "";
    QTest::newRow("delete the current level as the page does")
        << QStringList{"select 1", "delete 3"} << sameOnBothAxes({400, 800, 3200, 6400}) << 1 << true << "";
    QTest::newRow("delete the first level while it is current")
        << QStringList{"select 1", "delete 1"} << sameOnBothAxes({800, 1600, 3200, 6400}) << 1 << true << "";
    QTest::newRow("delete the current last level")
        << QStringList{"select 5", "delete 5"} << sameOnBothAxes({400, 800, 1600, 3200}) << 4 << true << "";
    QTest::newRow("down to one level, which stays")
        << QStringList{"delete 1", "delete 1", "delete 1", "delete 1", "delete 1"} << sameOnBothAxes({6400}) << 1
        << false << "normal|Keep at least one DPI level";
    QTest::newRow("a level that is not there")
        << QStringList{"delete 6"} << sameOnBothAxes({400, 800, 1600, 3200, 6400}) << 3 << false << "";
}

// Fault caught: the mouse, the level list and the profile drifting apart after an
// add, delete or select; a deletion below the current level that moves the
// selection to another level; a refusal that writes anyway.
void tst_MSDpiManager::levelChanges()
{
    QFETCH(QStringList, actions);
    QFETCH(Levels, levels);
    QFETCH(int, current);
    QFETCH(bool, lastAccepted);
    QFETCH(QString, lastPrompt);
    DpiRig rig;
    START_RIG(rig);
    rig.load();
    QCOMPARE(rig.manager->gridViewIndex(), 3);

    bool tableWritten = false;
    for (int i = 0; i < actions.size(); ++i) {
        const QString& action = actions.at(i);
        const bool last = i == actions.size() - 1;
        const int writesBefore = rig.memoryWrites();
        const bool accepted = rig.act(action);
        QVERIFY2(accepted == (!last || lastAccepted), qPrintable(action));
        if (!accepted) {
            QCOMPARE(rig.memoryWrites(), writesBefore);
            continue;
        }
        tableWritten = tableWritten || !action.startsWith(QLatin1String("select"));
        VERIFY_AGREEMENT(rig, tableWritten);
    }
    QCOMPARE(rig.memoryLevels(), levels);
    QCOMPARE(rig.memoryCurrent(), current);
    QCOMPARE(rig.modelLevels(), levels);
    QCOMPARE(rig.manager->gridViewIndex(), current);
    QCOMPARE(rig.lastPrompt(), lastPrompt);
}

void tst_MSDpiManager::valueSnapAndStep_data()
{
    QTest::addColumn<int>("startX");
    QTest::addColumn<int>("startY");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");

    QTest::newRow("plus at the top stays") << 45000 << 45000 << "plus 0" << 45000 << 45000;
    QTest::newRow("plus off the list jumps to the top") << 12345 << 12345 << "plus 0" << 45000 << 45000;
    QTest::newRow("plus in the first range") << 6400 << 6400 << "plus 0" << 6410 << 6410;
    QTest::newRow("plus over the range border") << 10050 << 10050 << "plus 0" << 10100 << 10100;
    QTest::newRow("minus off the list stays") << 12345 << 12345 << "minus 0" << 12345 << 12345;
    QTest::newRow("minus at the bottom stays") << 50 << 50 << "minus 0" << 50 << 50;
    QTest::newRow("minus over the range border") << 10100 << 10100 << "minus 0" << 10050 << 10050;
    QTest::newRow("plus on X only") << 800 << 1600 << "plus 1" << 810 << 1600;
    QTest::newRow("minus on Y only") << 800 << 1600 << "minus 2" << 800 << 1590;
    QTest::newRow("typed value on the list") << 800 << 800 << "input 0 12350" << 12350 << 12350;
    QTest::newRow("typed value halfway goes down") << 800 << 800 << "input 0 10075" << 10050 << 10050;
    QTest::newRow("typed value nearer the upper") << 800 << 800 << "input 0 10076" << 10100 << 10100;
    QTest::newRow("typed value halfway in the first range") << 800 << 800 << "input 0 6405" << 6400 << 6400;
    QTest::newRow("typed value above the maximum") << 800 << 800 << "input 0 99999" << 45000 << 45000;
    QTest::newRow("typed value below the minimum") << 800 << 800 << "input 0 7" << 50 << 50;
    QTest::newRow("typed X only") << 800 << 1600 << "input 1 12345" << 12350 << 1600;
    QTest::newRow("typed Y only") << 800 << 1600 << "input 2 2405" << 800 << 2400;
}

// Fault caught: a step or snap to a value the slider list does not hold, a tie
// that goes up, a value edit that changes the other axis, or a new value that
// reaches the list and the profile but not the mouse.
void tst_MSDpiManager::valueSnapAndStep()
{
    QFETCH(int, startX);
    QFETCH(int, startY);
    QFETCH(QString, action);
    QFETCH(int, x);
    QFETCH(int, y);
    DpiRig rig;
    START_RIG(rig);
    rig.setLevels({{400, 400}, {800, 800}, {startX, startY}, {3200, 3200}}, 3);
    rig.load();
    QCOMPARE(rig.manager->curValue(), startX);

    QVERIFY(rig.act(action));
    const Levels expected{{400, 400}, {800, 800}, {x, y}, {3200, 3200}};
    QCOMPARE(rig.memoryLevels(), expected);
    QCOMPARE(rig.manager->curValue(), x);
    QCOMPARE(rig.manager->curYValue(), y);
    VERIFY_AGREEMENT(rig, true);
    QCOMPARE(rig.prompts->count(), 0);
}

// Fault caught: leaving independent X/Y that keeps the Y value on the mouse, or
// entering it (a view change) that writes to the mouse.
void tst_MSDpiManager::independentAxes()
{
    DpiRig rig;
    START_RIG(rig);
    rig.setLevels({{400, 400}, {800, 1600}, {3200, 3200}}, 2);
    rig.load();

    QVERIFY(rig.manager->curDpiXYOpen());
    QVERIFY(rig.act("xy 2"));
    QCOMPARE(rig.memoryLevels(), (Levels{{400, 400}, {800, 800}, {3200, 3200}}));
    QVERIFY(!rig.manager->dpiModel()->get(2).openXY);
    QVERIFY(!rig.manager->curDpiXYOpen());
    QCOMPARE(rig.manager->curYValue(), 800);
    VERIFY_AGREEMENT(rig, true);

    rig.sim->clearWrittenReports();
    QVERIFY(rig.act("xy 2"));
    QVERIFY(rig.manager->curDpiXYOpen());
    QVERIFY(rig.manager->dpiModel()->get(2).openXY);
    QCOMPARE(rig.memoryWrites(), 0);
    // The level now takes its axes one by one.
    QVERIFY(rig.act("input 2 1200"));
    QCOMPARE(rig.memoryLevels(), (Levels{{400, 400}, {800, 1200}, {3200, 3200}}));
    QVERIFY(rig.manager->dpiModel()->get(2).openXY);
    VERIFY_AGREEMENT(rig, true);
}

void tst_MSDpiManager::refusedWriteChangesNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<quint32>("failedAddress");
    QTest::addColumn<QString>("prompt");

    QTest::newRow("add") << "add" << DpiX << "error|Failed to add DPI level";
    QTest::newRow("delete") << "delete 2" << DpiX << "error|Failed to delete DPI level";
    QTest::newRow("select") << "select 1" << CurrentLevel << "error|Failed to set current DPI level";
    QTest::newRow("typed value") << "input 0 1000" << DpiX << "error|Failed to set DPI value";
    QTest::newRow("plus") << "plus 0" << DpiX << "error|Failed to set DPI value";
    QTest::newRow("minus") << "minus 1" << DpiX << "error|Failed to set DPI value";
    QTest::newRow("leave independent axes")
        << "xy 2" << DpiX << "error|Failed to independently set DPI for X and Y axes";
}

// Fault caught: a change the mouse refused that still reaches the level list, the
// current values or the profile.
void tst_MSDpiManager::refusedWriteChangesNothing()
{
    QFETCH(QString, action);
    QFETCH(quint32, failedAddress);
    QFETCH(QString, prompt);
    DpiRig rig;
    START_RIG(rig);
    rig.setLevels({{400, 400}, {800, 1600}, {3200, 3200}}, 2);
    rig.load();
    // An earlier change put the table into the profile.
    QVERIFY(rig.act("input 1 810"));
    QVERIFY(rig.act("input 1 800"));

    const QByteArray memoryBefore = rig.sim->memory(0x880, 0x60);
    const QVector<DpiInfo> rowsBefore = rig.manager->dpiModel()->dpiList();
    const QByteArray profileBefore = rig.profileFile();
    QVERIFY(!profileBefore.isEmpty());
    const int curValue = rig.manager->curValue();
    const int curYValue = rig.manager->curYValue();
    const bool open = rig.manager->curDpiXYOpen();
    rig.sim->failWritesAt(failedAddress);

    QVERIFY(!rig.act(action));
    QCOMPARE(rig.lastPrompt(), prompt);
    QCOMPARE(rig.sim->memory(0x880, 0x60), memoryBefore);
    const QVector<DpiInfo> rowsAfter = rig.manager->dpiModel()->dpiList();
    QCOMPARE(rowsAfter.size(), rowsBefore.size());
    for (int row = 0; row < rowsAfter.size(); ++row) {
        QCOMPARE(rowsAfter.at(row).dpiX, rowsBefore.at(row).dpiX);
        QCOMPARE(rowsAfter.at(row).dpiY, rowsBefore.at(row).dpiY);
        QCOMPARE(rowsAfter.at(row).openXY, rowsBefore.at(row).openXY);
    }
    QCOMPARE(rig.manager->gridViewIndex(), 2);
    QCOMPARE(rig.manager->curValue(), curValue);
    QCOMPARE(rig.manager->curYValue(), curYValue);
    QCOMPARE(rig.manager->curDpiXYOpen(), open);
    QCOMPARE(rig.profileFile(), profileBefore);
}

// Fault caught: a failed table read that shows made-up levels and lets the next
// edit write them over the mouse's own table.
void tst_MSDpiManager::failedTableReadInventsNoLevels()
{
    DpiRig rig;
    START_RIG(rig);
    const QByteArray memoryBefore = rig.sim->memory(0x880, 0x60);
    rig.sim->failReadsAt(DpiX);
    rig.load();

    QCOMPARE(rig.lastPrompt(), QStringLiteral("error|Failed to get DPI information"));
    QCOMPARE(rig.manager->dpiModel()->rowCount(), 1);
    QCOMPARE(rig.manager->dpiModel()->get(0).dpiX, -1);
    for (const char* action : {"add", "select 1", "delete 1", "xy 1", "plus 0", "minus 0", "input 0 800"}) {
        rig.prompts->clear();
        QVERIFY2(!rig.act(QLatin1String(action)), action);
        QCOMPARE(rig.memoryWrites(), 0);
    }
    QCOMPARE(rig.lastPrompt(), QStringLiteral("normal|The DPI levels have not been read from the mouse"));
    QCOMPARE(rig.sim->memory(0x880, 0x60), memoryBefore);

    // Once a read succeeds the levels are the mouse's and edits go through.
    rig.sim->clearFailures();
    rig.load();
    QCOMPARE(rig.modelLevels(), sameOnBothAxes({400, 800, 1600, 3200, 6400}));
    QVERIFY(rig.act("add"));
    QCOMPARE(rig.memoryLevels(), sameOnBothAxes({400, 800, 1600, 3200, 6400, 800}));
    VERIFY_AGREEMENT(rig, true);
}

void tst_MSDpiManager::limitsWithoutValuesWriteNothing_data()
{
    QTest::addColumn<QVariantMap>("limits");
    const QVariantMap one{{"MaxGear", 7}, {"MinValue", 50}, {"MaxValue", 2400}, {"StepValue", 0}, {"Type", 0},
                          {"supXY", true}, {"ScaleValueList", QVariantList{400, 800}}};
    QVariantMap two = one;
    two.insert("Type", 1);
    two.insert("StepValue", 10);
    two.insert("MaxValue", 45000);
    two.insert("SecMinValue", 10050);
    two.insert("SecStepValue", 0);
    QVariantMap unknown = one;
    unknown.insert("Type", 2);
    unknown.insert("StepValue", 10);
    QTest::newRow("one range, step 0") << one;
    QTest::newRow("two ranges, second step 0") << two;
    QTest::newRow("unknown type") << unknown;
}

// Fault caught: limits whose ranges cannot be counted out (a division by zero, an
// endless loop) or an empty value list that still lets a typed value or a plus
// or minus reach the mouse.
void tst_MSDpiManager::limitsWithoutValuesWriteNothing()
{
    QFETCH(QVariantMap, limits);
    QCOMPARE(DpiValueList::fromLimits(limits).values.size(), 0);
    DpiRig rig;
    START_RIG(rig);
    rig.mouse->limits = limits;
    rig.load();
    QCOMPARE(rig.manager->maxIndex(), 0);
    QVERIFY(rig.manager->optionalValueList().isEmpty());
    QVERIFY(rig.manager->scaleIndexList().isEmpty());
    QCOMPARE(rig.modelLevels().size(), 5);

    const QByteArray memoryBefore = rig.sim->memory(0x880, 0x60);
    for (const char* action : {"input 0 800", "input 0 1", "input 1 99999", "plus 0", "minus 2"})
        QVERIFY2(!rig.act(QLatin1String(action)), action);
    QCOMPARE(rig.memoryWrites(), 0);
    QCOMPARE(rig.sim->memory(0x880, 0x60), memoryBefore);
    QCOMPARE(rig.modelLevels(), sameOnBothAxes({400, 800, 1600, 3200, 6400}));
}

void tst_MSDpiManager::wrongAxisIsRefused_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("log");
    QTest::newRow("typed") << "input 3 800" << "inputValue type error";
    QTest::newRow("plus") << "plus 3" << "AddDpiValue type error";
    QTest::newRow("minus") << "minus -1" << "ReduceDpiValue type error";
}

// Fault caught: an unknown axis number that writes one of the axes anyway.
void tst_MSDpiManager::wrongAxisIsRefused()
{
    QFETCH(QString, action);
    QFETCH(QString, log);
    DpiRig rig;
    START_RIG(rig);
    rig.load();
    QTest::ignoreMessage(QtDebugMsg, qPrintable(log));
    QVERIFY(!rig.act(action));
    QCOMPARE(rig.memoryWrites(), 0);
}

// Fault caught: the buttons of the profile's layout not read, or the DPI
// function of the mouse's key table not marked on its button.
void tst_MSDpiManager::dpiButtonsMarkedOnTheLayout()
{
    DpiRig rig;
    START_RIG(rig);
    // The factory table puts "DPI cycle+" on key 3; key 6 is given "DPI-" (code 6).
    rig.sim->setMemory(KeyTable + 4 * 6, QByteArray::fromHex("08000600"));
    rig.load();

    KeyModel* keys = rig.manager->keyModel();
    QCOMPARE(keys->rowCount(), 9);
    const QVector<LayoutKeyInfo> rows = keys->keyList();
    QCOMPARE(rows.at(0).layoutID, 0);
    QCOMPARE(rows.at(0).name, QStringLiteral("Left"));
    QCOMPARE(rows.at(0).img, QStringLiteral("Mouse left"));
    QCOMPARE(rows.at(0).x, 210);
    QCOMPARE(rows.at(0).alignLeft, false);
    QCOMPARE(rows.at(1).alignLeft, true);
    QCOMPARE(rows.at(5).layoutID, 3);
    QCOMPARE(rows.at(5).type, 50);
    QCOMPARE(rows.at(5).remapName, QStringLiteral("DPI cycle+"));
    QCOMPARE(rows.at(4).layoutID, 6);
    QCOMPARE(rows.at(4).type, 50);
    QCOMPARE(rows.at(4).remapName, QStringLiteral("DPI-"));
    QCOMPARE(rows.at(4).name, QStringLiteral("Forward"));
    for (int row : {0, 1, 2, 3, 6, 7, 8})
        QVERIFY2(rows.at(row).type != 50, qPrintable(rows.at(row).name));
    QCOMPARE(rig.prompts->count(), 0);
}

// Fault caught: a failed read of the mouse's keys that passes unnoticed.
void tst_MSDpiManager::keyReadFailureIsShown()
{
    DpiRig rig;
    START_RIG(rig);
    rig.sim->failReadsAt(KeyTable);
    rig.load();
    QCOMPARE(rig.lastPrompt(), QStringLiteral("error|Failed to get key information"));
    QCOMPARE(rig.modelLevels().size(), 5);
}

// Fault caught: a level the user switched on the mouse itself that the page does
// not follow, or follows by writing the level back.
void tst_MSDpiManager::levelSwitchedOnTheMouseSelectsWithoutWriting()
{
    DpiRig rig;
    START_RIG(rig);
    rig.load();
    QCOMPARE(rig.manager->gridViewIndex(), 3);
    // The mouse reports its DPI (X of level 2) with its battery.
    rig.sim->pushReport(dpiStatusReport(800, 80));
    QTRY_COMPARE_WITH_TIMEOUT(rig.manager->gridViewIndex(), 2, TestWait::Ms);
    QCOMPARE(rig.manager->curValue(), 800);
    QCOMPARE(rig.memoryWrites(), 0);
}

// Fault caught: the first load after a firmware update that reads the mouse
// anyway, or a flag that stays set and skips every load.
void tst_MSDpiManager::firmwareUpgradeSkipsOneLoad()
{
    DpiRig rig;
    START_RIG(rig);
    QSignalSpy cleared(rig.manager.get(), &MSDpiManager::isFirmUpgradeChanged);
    rig.manager->setIsFirmUpgrade(true);
    rig.manager->loadInfo();
    QVERIFY(!rig.manager->isFirmUpgrade());
    QCOMPARE(cleared.count(), 2);
    QCOMPARE(rig.reader.queuedTaskCount(), 0);
    QCOMPARE(rig.manager->maxIndex(), 0);
    rig.load();
    QCOMPARE(rig.manager->maxIndex(), 1700);
    QCOMPARE(rig.modelLevels().size(), 5);
}

// The checks above are this file's own; the files compiled after it in the
// folder's test program may name theirs the same.
#undef START_RIG
#undef VERIFY_AGREEMENT

KBAY_TEST_GUILESS_MAIN(tst_MSDpiManager)
#include "tst_MSDpiManager.moc"
