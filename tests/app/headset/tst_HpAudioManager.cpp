// The audio page's manager on the kit-driven "TZ6": the balance rules with the
// headset's calls in order, a page load that only reads, the system volume
// followed without a write, the presets of the device profile, the custom
// effects file and the reset of a preset and of a custom effect; an unreadable
// effects file kept before it is replaced, and a save that the disk refuses
// reported as a failure with the old file left whole.

#include "AudioEndpoints.h"
#include "FullDisk.h"
#include "HeadsetPagesRig.h"
#include "HpAudioManager.h"
#include "RegistryAccess.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QVariantList ints(std::initializer_list<int> values)
{
    QVariantList list;
    for (int v : values)
        list << v;
    return list;
}

QVariantList gainsOf(BaseDevice* device)
{
    QVariantList list;
    for (const QVariant& v : device->getEqValues())
        list << v.toInt();
    return list;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject readFile(const QString& path)
{
    return QJsonDocument::fromJson(fileBytes(path)).object();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QStringList storedNames(const QString& path)
{
    QStringList names;
    for (const QJsonValue& effect : readFile(path).value(QStringLiteral("custom_effects")).toArray())
        names << effect.toObject().value(QStringLiteral("name")).toString();
    return names;
}

const QByteArray TwoEffects = R"({"custom_effects": [
    {"name": "Morning", "eq_values": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]},
    {"name": "Evening", "eq_values": [-1, -2, -3, -4, -5, -6, -7, -8, -9, -10]}]})";

} // namespace

class tst_HpAudioManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void balance_data();
    void balance();
    void loadOnlyReads_data();
    void loadOnlyReads();
    void systemVolumeFollowedWithoutWrite();
    void presetsFromProfile_data();
    void presetsFromProfile();
    void customEffectsRoundTrip();
    void resetRestoresStoredCurve();
    void unreadableEffectsFileIsKept_data();
    void unreadableEffectsFileIsKept();
    void refusedSaveIsReported_data();
    void refusedSaveIsReported();

private:
    std::unique_ptr<HeadsetPagesRig> rig;
    std::unique_ptr<HpAudioManager> audio;
};

void tst_HpAudioManager::init()
{
    rig = std::make_unique<HeadsetPagesRig>();
    audio = std::make_unique<HpAudioManager>(&rig->view, rig->device.get(), &rig->prompt, QStringLiteral("TZ6"));
}

void tst_HpAudioManager::cleanup()
{
    audio.reset();
    rig.reset();
}

// Fault caught: the quieter channel losing its distance, a channel leaving
// 0...100, the lock not moving both channels, the master not being the louder channel.
void tst_HpAudioManager::balance_data()
{
    QTest::addColumn<int>("lock");
    QTest::addColumn<QVariantList>("start"); // master, left, right
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<QVariantList>("end");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("master 80->50, 80/60") << 0 << ints({80, 80, 60}) << "master" << 50 << ints({50, 50, 30})
        << QStringList{"setMainVolumnValue(50)", "setLeftVolumnValue(50)", "setRightVolumnValue(30)"};
    QTest::newRow("master 40->90, 20/40") << 0 << ints({40, 20, 40}) << "master" << 90 << ints({90, 70, 90})
        << QStringList{"setMainVolumnValue(90)", "setRightVolumnValue(90)", "setLeftVolumnValue(70)"};
    QTest::newRow("master 40->100, 20/40") << 0 << ints({40, 20, 40}) << "master" << 100 << ints({100, 80, 100})
        << QStringList{"setMainVolumnValue(100)", "setRightVolumnValue(100)", "setLeftVolumnValue(80)"};
    QTest::newRow("master 50->10 clamps at 0") << 0 << ints({50, 50, 30}) << "master" << 10 << ints({10, 10, 0})
        << QStringList{"setMainVolumnValue(10)", "setLeftVolumnValue(10)", "setRightVolumnValue(0)"};
    QTest::newRow("master locked keeps the rule") << 1 << ints({80, 80, 60}) << "master" << 50
        << ints({50, 50, 30})
        << QStringList{"setMainVolumnValue(50)", "setLeftVolumnValue(50)", "setRightVolumnValue(30)"};
    QTest::newRow("locked left 50->60, right 70") << 1 << ints({70, 50, 70}) << "left" << 60 << ints({80, 60, 80})
        << QStringList{"setLeftVolumnValue(60)", "setRightVolumnValue(80)", "setMainVolumnValue(80)"};
    QTest::newRow("locked right clamps at 100") << 1 << ints({90, 90, 80}) << "right" << 100
        << ints({100, 100, 100})
        << QStringList{"setRightVolumnValue(100)", "setLeftVolumnValue(100)", "setMainVolumnValue(100)"};
    QTest::newRow("free left 60->90, right 60") << 0 << ints({60, 60, 60}) << "left" << 90 << ints({90, 90, 60})
        << QStringList{"setLeftVolumnValue(90)", "setMainVolumnValue(90)"};
    QTest::newRow("free left down keeps the master") << 0 << ints({60, 60, 60}) << "left" << 30
        << ints({60, 30, 60}) << QStringList{"setLeftVolumnValue(30)"};
    QTest::newRow("free right down lowers the master") << 0 << ints({70, 40, 70}) << "right" << 20
        << ints({40, 40, 20}) << QStringList{"setRightVolumnValue(20)", "setMainVolumnValue(40)"};
}

void tst_HpAudioManager::balance()
{
    QFETCH(int, lock);
    QFETCH(QVariantList, start);
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(QVariantList, end);
    QFETCH(QStringList, calls);

    audio->setLockVolStateValue(lock);
    QCOMPARE(rig->device->getLockVolStateValue(), lock);
    audio->setMainVolVal(start.at(0).toInt());
    audio->setLeftVolVal(start.at(1).toInt());
    audio->setRightVolVal(start.at(2).toInt());
    rig->device->calls.clear();

    if (control == QLatin1String("master"))
        audio->setMainVolumnValue(value);
    else if (control == QLatin1String("left"))
        audio->setLeftVolumnValue(value);
    else
        audio->setRightVolumnValue(value);

    QCOMPARE(rig->device->calls, calls);
    QCOMPARE((QVariantList{audio->mainVolVal(), audio->leftVolVal(), audio->rightVolVal()}), end);
    // The headset took every value: its own store and the system volume.
    if (calls.contains(QStringLiteral("setLeftVolumnValue(%1)").arg(end.at(1).toInt())))
        QCOMPARE(rig->device->getLeftVolumnValue(), end.at(1).toInt());
    if (calls.contains(QStringLiteral("setRightVolumnValue(%1)").arg(end.at(2).toInt())))
        QCOMPARE(rig->device->getRightVolumnValue(), end.at(2).toInt());
    if (calls.contains(QStringLiteral("setMainVolumnValue(%1)").arg(end.at(0).toInt())))
        QCOMPARE(qRound(rig->headset.audio.storedLevel(AudioEndpoints::Flow::Render) * 100), end.at(0).toInt());
}

// Fault caught: opening the page re-centring the balance or writing the first
// preset over the user's curve.
void tst_HpAudioManager::loadOnlyReads_data()
{
    QTest::addColumn<QVariantList>("bands");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("index");
    QTest::newRow("FPS curve") << ints({9, -11, 17, 4, -7, 14, 20, -13, 5, 12}) << 0 << 2;
    QTest::newRow("esports CS curve") << ints({11, -12, 16, 7, 18, -8, 13, 5, -10, 15}) << 1 << 2;
    QTest::newRow("own curve") << ints({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) << 0 << -1;
}

void tst_HpAudioManager::loadOnlyReads()
{
    QFETCH(QVariantList, bands);
    QFETCH(int, category);
    QFETCH(int, index);

    RecordingHeadset* device = rig->device.get();
    device->setMainVolumnValue(70);
    device->setLeftVolumnValue(70);
    device->setRightVolumnValue(40);
    device->setLockVolStateValue(1);
    device->setEQStateValue(1);
    for (int band = 0; band < bands.size(); ++band)
        device->setEqValue(band, bands.at(band).toInt());
    device->calls.clear();
    const QByteArray header = RegistryAccess::readBinaryValue(HeadPhoneForViroved::MachineKitKey,
                                                              HeadPhoneForViroved::HeaderValue);
    const QByteArray gains = RegistryAccess::readBinaryValue(HeadPhoneForViroved::MachineKitKey,
                                                             HeadPhoneForViroved::EqGainsValue);

    HpAudioManager page(&rig->view, device, &rig->prompt, QStringLiteral("TZ6"));
    page.loadInfo();

    QCOMPARE(device->calls, QStringList());
    QCOMPARE(RegistryAccess::readBinaryValue(HeadPhoneForViroved::MachineKitKey, HeadPhoneForViroved::HeaderValue),
             header);
    QCOMPARE(RegistryAccess::readBinaryValue(HeadPhoneForViroved::MachineKitKey, HeadPhoneForViroved::EqGainsValue),
             gains);
    QCOMPARE((QVariantList{page.mainVolVal(), page.leftVolVal(), page.rightVolVal(), page.lockState(), page.eqState()}),
             ints({70, 70, 40, 1, 1}));
    QVariantList shown;
    for (int band = 0; band < HpAudioManager::BandCount; ++band)
        shown << page.eqVal(band);
    QCOMPARE(shown, bands);
    QCOMPARE(page.currentCategory(), category);
    QCOMPARE(page.currentEffectIndex(), index);
}

// Fault caught: the slider not following the system volume, or following it by
// writing it back.
void tst_HpAudioManager::systemVolumeFollowedWithoutWrite()
{
    audio->loadInfo();
    rig->device->calls.clear();
    const int before = rig->headset.audio.setCalls();
    rig->headset.audio.changeFromOutside(AudioEndpoints::Flow::Render, 0.33f);
    QTRY_COMPARE_WITH_TIMEOUT(audio->mainVolVal(), 33, TestWait::Ms);
    QCOMPARE(rig->device->calls, QStringList());
    QCOMPARE(rig->headset.audio.setCalls(), before);
}

void tst_HpAudioManager::presetsFromProfile_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantList>("gains");
    const struct
    {
        int category;
        const char* name;
        std::initializer_list<int> gains;
    } table[] = {
        {0, "Rock sound", {15, -8, 12, -5, 18, -12, 7, 14, -3, 10}},
        {0, "Big Screen", {-6, 11, 8, -15, 13, 19, -4, 6, 16, -9}},
        {0, "FPS", {9, -11, 17, 4, -7, 14, 20, -13, 5, 12}},
        {0, "Immersive Game", {-10, 16, 3, 18, -6, 8, 13, -14, 11, 7}},
        {0, "Vinyl", {12, 5, -9, 15, 19, -11, 6, 14, -4, 17}},
        {0, "Vocal Close", {-8, 13, 9, -16, 11, 18, -5, 7, 15, -12}},
        {1, "Valorant", {14, -7, 19, 6, -13, 16, 10, -4, 12, 8}},
        {1, "Delta Ops", {-9, 17, 4, 13, -15, 11, 20, -6, 8, 14}},
        {1, "CS", {11, -12, 16, 7, 18, -8, 13, 5, -10, 15}},
        {1, "LoL", {-14, 19, 6, -5, 12, 17, -11, 9, 13, 4}},
        {1, "PUBG", {16, 8, -13, 14, 10, -7, 18, 12, -9, 15}},
        {1, "OW", {-5, 13, 19, -11, 7, 16, 9, -15, 11, 6}},
        {1, "APEX", {18, -10, 14, 5, -8, 17, 12, 7, -13, 19}},
        {1, "CF", {-7, 15, 10, 18, -12, 6, 14, -9, 16, 8}},
        {1, "3A Imm", {13, 9, -14, 17, 11, -6, 19, 5, 12, -10}},
    };
    int index[2] = {0, 0};
    for (const auto& row : table) {
        QTest::newRow(row.name) << row.category << index[row.category]++ << QString::fromUtf8(row.name)
                                << ints(row.gains);
    }
}

// Fault caught: a preset list or curve that differs from the model's profile,
// or a curve that does not reach the headset.
void tst_HpAudioManager::presetsFromProfile()
{
    QFETCH(int, category);
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QVariantList, gains);
    const QStringList names = category == 0 ? audio->standardEffectsNames() : audio->esportsEffectsNames();
    QCOMPARE(audio->standardEffectsNames().size(), 6);
    QCOMPARE(audio->esportsEffectsNames().size(), 9);
    QCOMPARE(names.value(index), name);
    audio->loadEffectEqValues(category, index);
    QCOMPARE(gainsOf(rig->device.get()), gains);
    QCOMPARE(audio->currentEffectIndex(), index);
}

// Fault caught: a lost or renamed custom effect, a save on the custom tab
// renaming it, a delete that leaves a stale file, a default name shown in
// Chinese in the English interface.
void tst_HpAudioManager::customEffectsRoundTrip()
{
    const QString file = audio->customEffectsFile();
    QVERIFY(file.endsWith(QStringLiteral("/configs/TZ6/TZ6.json")));
    audio->loadEffectEqValues(0, 0);
    audio->saveCurrentEffectToCustom(QString());
    audio->loadEffectEqValues(0, 1);
    audio->saveCurrentEffectToCustom(QStringLiteral("Night"));
    audio->setCurrentCategory(1);
    audio->saveCurrentEffectToCustom();
    QCOMPARE(audio->customEffectsNames(), (QStringList{"Custom Sound Effect 1", "Night", "Custom Sound Effect 3"}));
    // The selection stays where it was.
    QCOMPARE(audio->currentCategory(), 1);
    QCOMPARE(audio->currentEffectIndex(), 0);

    const QJsonArray stored = readFile(file).value(QStringLiteral("custom_effects")).toArray();
    QCOMPARE(stored.size(), 3);
    // The file keeps the system's default names; the English interface shows them in English.
    QCOMPARE(stored.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("自设音效1"));
    QCOMPARE(stored.at(2).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("自设音效3"));
    QCOMPARE(stored.at(1).toObject().value(QStringLiteral("eq_values")).toArray().toVariantList(),
             ints({-6, 11, 8, -15, 13, 19, -4, 6, 16, -9}));

    // The custom tab applies its first effect; a save there changes the bands only.
    audio->setCurrentCategory(2);
    QCOMPARE(gainsOf(rig->device.get()), ints({15, -8, 12, -5, 18, -12, 7, 14, -3, 10}));
    audio->setEqValue(0, -20);
    audio->saveCurrentEffectToCustom(QStringLiteral("typed nowhere"));
    QCOMPARE(audio->customEffectsNames(), (QStringList{"Custom Sound Effect 1", "Night", "Custom Sound Effect 3"}));

    HpAudioManager again(&rig->view, rig->device.get(), &rig->prompt, QStringLiteral("TZ6"));
    QCOMPARE(again.customEffectsNames(), audio->customEffectsNames());
    const QJsonArray reread = readFile(file).value(QStringLiteral("custom_effects")).toArray();
    QCOMPARE(reread.at(0).toObject().value(QStringLiteral("eq_values")).toArray().toVariantList(),
             ints({-20, -8, 12, -5, 18, -12, 7, 14, -3, 10}));

    // A delete of another index than the selected one is refused.
    audio->deleteCustomEffect(2);
    QCOMPARE(audio->customEffectsNames().size(), 3);
    for (int left = 3; left > 0; --left) {
        audio->deleteCustomEffect(audio->currentEffectIndex());
        QCOMPARE(audio->customEffectsNames().size(), left - 1);
    }
    QCOMPARE(audio->currentEffectIndex(), -1);
    const QJsonObject empty = readFile(file);
    QVERIFY(empty.contains(QStringLiteral("custom_effects")));
    QCOMPARE(empty.value(QStringLiteral("custom_effects")).toArray(), QJsonArray());
}

// Fault caught: reset flattening a custom effect instead of restoring it.
void tst_HpAudioManager::resetRestoresStoredCurve()
{
    audio->setCurrentCategory(1);
    audio->loadEffectEqValues(1, 3);
    audio->setEqValue(4, 0);
    audio->setEqValue(9, -20);
    audio->resetCurrentEffect();
    QCOMPARE(gainsOf(rig->device.get()), ints({-14, 19, 6, -5, 12, 17, -11, 9, 13, 4}));

    audio->saveCurrentEffectToCustom(QStringLiteral("Mine"));
    audio->setCurrentCategory(2);
    audio->setEqValue(2, 20);
    audio->resetCurrentEffect();
    QCOMPARE(gainsOf(rig->device.get()), ints({-14, 19, 6, -5, 12, 17, -11, 9, 13, 4}));
    QCOMPARE(audio->eqVal(2), 6);
}

void tst_HpAudioManager::unreadableEffectsFileIsKept_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QStringList>("names"); // after one save of "Night"
    QTest::newRow("broken JSON") << QByteArray(R"({"custom_effects": [{"name": "Mine", "eq_values": [1, 2)") << true
                                 << QStringList{"Night"};
    QTest::newRow("list at the top") << QByteArray(R"([{"name": "Mine", "eq_values": []}])") << true
                                     << QStringList{"Night"};
    QTest::newRow("effects not a list") << QByteArray(R"({"custom_effects": {"name": "Mine"}})") << true
                                        << QStringList{"Night"};
    QTest::newRow("readable file") << TwoEffects << false << QStringList{"Morning", "Evening", "Night"};
    QTest::newRow("empty file") << QByteArray("\n") << false << QStringList{"Night"};
}

// Fault caught: an effects file the page cannot read (damaged, or written by
// another version) shown as empty and then overwritten by the next save, which
// loses every effect it held.
void tst_HpAudioManager::unreadableEffectsFileIsKept()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, kept);
    QFETCH(QStringList, names);
    const QString file = audio->customEffectsFile();
    QVERIFY(writeBytes(file, content));

    HpAudioManager page(&rig->view, rig->device.get(), &rig->prompt, QStringLiteral("TZ6"));
    QSignalSpy prompts(&rig->prompt, &PromptManager::displayPromptPopup);
    page.loadEffectEqValues(0, 2);
    page.saveCurrentEffectToCustom(QStringLiteral("Night"));

    QCOMPARE(prompts.count(), 1);
    QCOMPARE(prompts.at(0), (QVariantList{"success", "success to save custom sound effects"}));
    QCOMPARE(storedNames(file), names);
    QCOMPARE(QFileInfo::exists(file + QStringLiteral(".bak")), kept);
    if (kept)
        QCOMPARE(fileBytes(file + QStringLiteral(".bak")), content);
}

void tst_HpAudioManager::refusedSaveIsReported_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("names"); // in the file after the next save that the disk takes
    QTest::newRow("new effect") << TwoEffects << "save" << QStringList{"Morning", "Evening", "Night", "Later"};
    QTest::newRow("changed effect") << TwoEffects << "update" << QStringList{"Morning", "Evening", "Later"};
    QTest::newRow("deleted effect") << TwoEffects << "delete" << QStringList{"Evening", "Later"};
    QTest::newRow("unreadable file not copied") << QByteArray(R"({"custom_effects": [{"name": )") << "save"
                                                << QStringList{"Night", "Later"};
}

// Fault caught: a save that the disk refuses (full, or the quota reached) shown
// as "success to save custom sound effects", with the effects file cut short
// or emptied; the change is lost when the page goes.
void tst_HpAudioManager::refusedSaveIsReported()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, action);
    QFETCH(QStringList, names);
    const QString file = audio->customEffectsFile();
    QVERIFY(writeBytes(file, content));
    HpAudioManager page(&rig->view, rig->device.get(), &rig->prompt, QStringLiteral("TZ6"));
    if (action != QLatin1String("save")) {
        page.setCurrentCategory(2);
        QCOMPARE(page.currentEffectIndex(), 0);
    }
    page.setEqValue(3, -20);
    QSignalSpy prompts(&rig->prompt, &PromptManager::displayPromptPopup);
    {
        FullDisk disk;
        QVERIFY(disk.isActive());
        if (action == QLatin1String("delete"))
            page.deleteCustomEffect(0);
        else
            page.saveCurrentEffectToCustom(QStringLiteral("Night"));
    }
    QCOMPARE(prompts.count(), 1);
    QCOMPARE(prompts.at(0), (QVariantList{"error", "Failed to save custom sound effects"}));
    QCOMPARE(fileBytes(file), content);
    const QStringList left = QFileInfo(file).absoluteDir().entryList(QDir::Files);
    QCOMPARE(left, QStringList{QFileInfo(file).fileName()});

    // The page still holds the change: the next save that the disk takes keeps it.
    page.setCurrentCategory(0);
    page.saveCurrentEffectToCustom(QStringLiteral("Later"));
    QCOMPARE(prompts.count(), 2);
    QCOMPARE(prompts.at(1).at(0).toString(), QStringLiteral("success"));
    QCOMPARE(storedNames(file), names);
    if (action == QLatin1String("update")) {
        const QJsonArray stored = readFile(file).value(QStringLiteral("custom_effects")).toArray();
        QCOMPARE(stored.at(0).toObject().value(QStringLiteral("eq_values")).toArray().at(3).toInt(), -20);
    }
}

KBAY_TEST_MAIN(tst_HpAudioManager)
#include "tst_HpAudioManager.moc"
