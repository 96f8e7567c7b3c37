/*
 * Checks pointer speed and wheel handling in two halves: a recording fake is driven directly, and
 * the Linux implementation runs on a fake process runner, so no gsettings process starts. A Linux
 * test first prepares the runner's answer, then builds the settings object on that runner, calls
 * it and compares the recorded calls. Methods ending in _data fill a table, and QtTest calls the
 * method of the same name once per row.
 */
#include "FakePointerSettings.h"
#include "FakeProcessRunner.h"
#include "LinuxPointerSettings.h"
#include "TestMain.h"

#include <QtTest>

Q_DECLARE_METATYPE(ProcessRunner::Result)

namespace {
const QString Gsettings = QStringLiteral("/usr/bin/gsettings");
const QString Schema = QStringLiteral("org.gnome.desktop.peripherals.mouse");

// Builds the result of a program that exited with 0 and wrote the given text. Callers keep the
// trailing newline that gsettings prints, so the code under test has to cope with it.
ProcessRunner::Result printed(const QByteArray& output)
{
    ProcessRunner::Result result = FakeProcessRunner::exitedWith(0);
    result.output = output;
    return result;
}
} // namespace

// Pointer speed and wheel settings: values reach the desktop inside their ranges,
// settings the desktop does not offer are refused, and the Linux layer starts
// gsettings with exact argument vectors.
class tst_PointerSettings : public QObject
{
    Q_OBJECT

private slots:
    void fakeWritesClampedValues_data();
    void fakeWritesClampedValues();
    void fakeRefusesWhatItCannotSet();
    void fakeKeepsValuesTheDesktopRefused();

    void gsettingsSpeedScale_data();
    void gsettingsSpeedScale();
    void linuxWritesSpeedThroughGsettings_data();
    void linuxWritesSpeedThroughGsettings();
    void linuxReadsSpeed_data();
    void linuxReadsSpeed();
    void linuxCanSet_data();
    void linuxCanSet();
    void linuxOutsideGnomeStartsNothing();
    void linuxReportsAFailedWrite();
};

void tst_PointerSettings::fakeWritesClampedValues_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("writtenSpeed");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("writtenLines");
    QTest::newRow("inside") << 7 << 7 << 12 << 12;
    QTest::newRow("bounds") << 1 << 1 << 100 << 100;
    QTest::newRow("upper bounds") << 20 << 20 << 1 << 1;
    QTest::newRow("above") << 21 << 20 << 101 << 100;
    QTest::newRow("below") << 0 << 1 << 0 << 1;
    QTest::newRow("negative") << -1 << 1 << -1 << 1;
    QTest::newRow("far off") << 100000 << 20 << -100000 << 1;
}

void tst_PointerSettings::fakeWritesClampedValues()
{
    QFETCH(int, speed);
    QFETCH(int, writtenSpeed);
    QFETCH(int, lines);
    QFETCH(int, writtenLines);
    FakePointerSettings settings;
    // An out-of-range value counts as success: 21 is written as 20 and the setter still returns
    // true.
    QVERIFY(settings.setPointerSpeed(speed));
    QVERIFY(settings.setWheelScrollLines(lines));
    // Only the clamped value is ever written, never the raw one first.
    QCOMPARE(settings.writtenSpeeds, QList<int>{writtenSpeed});
    QCOMPARE(settings.writtenLines, QList<int>{writtenLines});
    QCOMPARE(settings.pointerSpeed(), writtenSpeed);
    QCOMPARE(settings.wheelScrollLines(), writtenLines);
}

void tst_PointerSettings::fakeRefusesWhatItCannotSet()
{
    FakePointerSettings settings;
    settings.canSetSpeed = false;
    settings.canSetPage = false;
    QVERIFY(!settings.canSet(PointerSettings::Setting::PointerSpeed));
    QVERIFY(settings.canSet(PointerSettings::Setting::WheelScrollLines));
    QVERIFY(!settings.canSet(PointerSettings::Setting::WheelScrollPage));

    QVERIFY(!settings.setPointerSpeed(5));
    QVERIFY(!settings.setWheelScrollPage());
    QVERIFY(settings.writtenSpeeds.isEmpty());
    QCOMPARE(settings.pointerSpeed(), 10);

    QVERIFY(settings.setWheelScrollLines(9));
    QCOMPARE(settings.wheelScrollLines(), 9);

    settings.canSetPage = true;
    QVERIFY(settings.setWheelScrollPage());
    // Scrolling by page is a special value that is read back through wheelScrollLines and recorded
    // in the same list as ordinary line counts.
    QCOMPARE(settings.wheelScrollLines(), PointerSettings::WheelScrollPage);
    QCOMPARE(settings.writtenLines, (QList<int>{9, PointerSettings::WheelScrollPage}));
}

void tst_PointerSettings::fakeKeepsValuesTheDesktopRefused()
{
    FakePointerSettings settings;
    settings.acceptWrites = false;
    QVERIFY(!settings.setPointerSpeed(15));
    QVERIFY(!settings.setWheelScrollLines(5));
    QCOMPARE(settings.pointerSpeed(), 10);
    QCOMPARE(settings.wheelScrollLines(), 3);
    // The write was attempted and turned down, so 15 is recorded although the speed read back is
    // still 10. A setting that cannot be set, as in the test above, leaves this list empty.
    QCOMPARE(settings.writtenSpeeds, QList<int>{15});
}

// The scale is (speed - 10) / 10 with one decimal: 4 gives -0.6 and 20 gives 1.0. Speed 10 is the
// neutral middle, and since speeds start at 1 the lowest value written is -0.9, not -1.0.
void tst_PointerSettings::gsettingsSpeedScale_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("value");
    QTest::newRow("slowest") << 1 << "-0.9";
    QTest::newRow("slow") << 4 << "-0.6";
    QTest::newRow("middle") << 10 << "0.0";
    QTest::newRow("fast") << 13 << "0.3";
    QTest::newRow("fastest") << 20 << "1.0";
}

void tst_PointerSettings::gsettingsSpeedScale()
{
    QFETCH(int, speed);
    QFETCH(QString, value);
    QCOMPARE(LinuxPointerSettings::gsettingsSpeed(speed), value);
    // Going back must give the same step, or a speed would drift when it is read and stored again.
    QCOMPARE(LinuxPointerSettings::speedFromGsettings(value.toDouble()), speed);
}

void tst_PointerSettings::linuxWritesSpeedThroughGsettings_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("value");
    QTest::newRow("inside") << 15 << "0.5";
    QTest::newRow("above the range") << 101 << "1.0";
    QTest::newRow("below the range") << -1 << "-0.9";
}

void tst_PointerSettings::linuxWritesSpeedThroughGsettings()
{
    QFETCH(int, speed);
    QFETCH(QString, value);
    FakeProcessRunner runner;
    // This one result answers both calls: its text is the reply to "writable", and its exit code 0
    // lets the later "set" count as done.
    runner.setResult(Gsettings, printed("true\n"));
    LinuxPointerSettings settings(runner, QStringLiteral("ubuntu:GNOME"), Gsettings);
    QVERIFY(settings.setPointerSpeed(speed));

    const QList<FakeProcessRunner::Call> calls = runner.calls();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0).program, Gsettings);
    QCOMPARE(calls.at(0).arguments, (QStringList{"writable", Schema, "speed"}));
    QCOMPARE(calls.at(1).program, Gsettings);
    QCOMPARE(calls.at(1).arguments, (QStringList{"set", Schema, "speed", value}));
    // gsettings changes the settings of the user it runs as, so an elevated call would reach
    // another user's.
    QVERIFY(!calls.at(1).elevated);

    // The writable answer is asked once.
    QVERIFY(settings.setPointerSpeed(10));
    // Two calls from the first write plus one "set"; a repeated "writable" question would make it
    // four.
    QCOMPARE(runner.calls().size(), 3);
    QCOMPARE(runner.calls().at(2).arguments, (QStringList{"set", Schema, "speed", "0.0"}));
}

void tst_PointerSettings::linuxReadsSpeed_data()
{
    QTest::addColumn<ProcessRunner::Result>("result");
    QTest::addColumn<int>("speed");
    QTest::newRow("middle") << printed("0.0\n") << 10;
    QTest::newRow("slow") << printed("-0.5\n") << 5;
    // The desktop may hold -1.0 although the scale above does not produce it: it works out to 0
    // and is raised to 1.
    QTest::newRow("slowest") << printed("-1.0\n") << 1;
    QTest::newRow("fastest") << printed("1.0\n") << 20;
    // 0.26 * 10 + 10 is 12.6, which must be rounded to 13; cutting off the fraction would give 12.
    QTest::newRow("between steps") << printed("0.26\n") << 13;
    QTest::newRow("out of range") << printed("7.5\n") << 20;
    QTest::newRow("garbage") << printed("nan?\n") << 10;
    QTest::newRow("failed") << FakeProcessRunner::exitedWith(1) << 10;
    QTest::newRow("not started") << FakeProcessRunner::failedToStart("no such file") << 10;
}

void tst_PointerSettings::linuxReadsSpeed()
{
    QFETCH(ProcessRunner::Result, result);
    QFETCH(int, speed);
    FakeProcessRunner runner;
    runner.setResult(Gsettings, result);
    LinuxPointerSettings settings(runner, QStringLiteral("GNOME"), Gsettings);
    QCOMPARE(settings.pointerSpeed(), speed);
    // Reading goes straight to "get" without asking "writable", so it does not depend on whether
    // the key may be changed.
    QCOMPARE(runner.calls().size(), 1);
    QCOMPARE(runner.calls().at(0).arguments, (QStringList{"get", Schema, "speed"}));
}

void tst_PointerSettings::linuxCanSet_data()
{
    QTest::addColumn<ProcessRunner::Result>("writable");
    QTest::addColumn<bool>("speed");
    QTest::newRow("writable") << printed("true\n") << true;
    QTest::newRow("locked key") << printed("false\n") << false;
    QTest::newRow("no schema") << FakeProcessRunner::exitedWith(1) << false;
}

void tst_PointerSettings::linuxCanSet()
{
    QFETCH(ProcessRunner::Result, writable);
    QFETCH(bool, speed);
    FakeProcessRunner runner;
    runner.setResult(Gsettings, writable);
    // The desktop name is a colon-separated list, as in XDG_CURRENT_DESKTOP, so comparing the
    // whole string with GNOME would not do.
    LinuxPointerSettings settings(runner, QStringLiteral("GNOME-Flashback:GNOME"), Gsettings);
    QCOMPARE(settings.canSet(PointerSettings::Setting::PointerSpeed), speed);
    // Wheel settings are refused even when the runner answers true, since that answer is about the
    // speed key.
    QVERIFY(!settings.canSet(PointerSettings::Setting::WheelScrollLines));
    QVERIFY(!settings.canSet(PointerSettings::Setting::WheelScrollPage));
    QVERIFY(!settings.setWheelScrollLines(5));
    QVERIFY(!settings.setWheelScrollPage());
    QCOMPARE(settings.setPointerSpeed(12), speed);
    // Nothing but the one question and, where allowed, the speed was started.
    QCOMPARE(runner.calls().size(), speed ? 2 : 1);
}

void tst_PointerSettings::linuxOutsideGnomeStartsNothing()
{
    FakeProcessRunner runner;
    runner.setResult(Gsettings, printed("true\n"));
    for (const QString& desktop : {QStringLiteral("KDE"), QString(), QStringLiteral("XFCE")}) {
        LinuxPointerSettings settings(runner, desktop, Gsettings);
        QVERIFY(!settings.canSet(PointerSettings::Setting::PointerSpeed));
        QVERIFY(!settings.setPointerSpeed(3));
        QCOMPARE(settings.pointerSpeed(), LinuxPointerSettings::NeutralPointerSpeed);
    }
    // The right desktop is not enough: with an empty program path there is nothing to start, so
    // the object behaves as on a foreign desktop.
    LinuxPointerSettings withoutProgram(runner, QStringLiteral("GNOME"), QString());
    QVERIFY(!withoutProgram.canSet(PointerSettings::Setting::PointerSpeed));
    QCOMPARE(withoutProgram.pointerSpeed(), LinuxPointerSettings::NeutralPointerSpeed);
    QVERIFY(runner.calls().isEmpty());
}

void tst_PointerSettings::linuxReportsAFailedWrite()
{
    // "writable" answers true, the following "set" fails.
    class FailingSet : public FakeProcessRunner
    {
    public:
        // Tells the two calls apart by their first argument, so that the question succeeds and the
        // write does not. The base call is made for its record alone and its result is dropped.
        // value(0) gives an empty string for an empty list, where at(0) would assert.
        Result run(const QString& program, const QStringList& arguments, int timeoutMs) override
        {
            FakeProcessRunner::run(program, arguments, timeoutMs);
            return arguments.value(0) == QLatin1String("set") ? exitedWith(1) : printed("true\n");
        }
    } runner;
    LinuxPointerSettings settings(runner, QStringLiteral("GNOME"), Gsettings);
    QVERIFY(!settings.setPointerSpeed(8));
    // Two calls show that "set" was really tried, so the false above comes from its exit code and
    // not from a refusal beforehand.
    QCOMPARE(runner.calls().size(), 2);
}

KBAY_TEST_GUILESS_MAIN(tst_PointerSettings)
#include "tst_PointerSettings.moc"
