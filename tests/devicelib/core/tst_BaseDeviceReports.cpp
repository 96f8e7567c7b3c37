// Reports the device sends by itself: each kind becomes its signals in their
// order, with the cached configuration and DPI level updated on the way.

#include "CoreTestFixture.h"
#include "TestMain.h"

namespace {

// Also the DeviceName expected in the signal maps; "Probe Station" is the one other model in the
// table.
const QString Mouse = QString::fromLatin1(FixtureMouse);

// An event is a pair of signal name and payload. The recorder in reports() builds its pairs with
// this same function, so expected and seen events have one shape. A literal such as "55" becomes a
// QString inside the QVariant, which is why charges are written as text here.
QVariantList signalled(const char* signal, const QVariant& value)
{
    return {QString::fromLatin1(signal), value};
}

// Taking int lets rows write values above 127, such as 0xBD or 200, without a narrowing error in
// the braces.
QByteArray report(std::initializer_list<int> values)
{
    return bytes(values);
}

// X and Y are matched by index, and the lists may differ in length: the row without a Y value
// depends on that.
QVariantMap dpiList(const QVariantList& x, const QVariantList& y)
{
    return {{"DPIListX", x}, {"DPIListY", y}};
}

} // namespace

// Q_OBJECT stands in a .cpp here, so the .moc include at the end is needed for the meta-object
// code. QTest runs the private slots as tests, which means a helper placed among them would run as
// one too.
class tst_BaseDeviceReports : public QObject
{
    Q_OBJECT

private slots:
    // QTest pairs this with reports() by the _data suffix and runs reports() once per row. The
    // values streamed into a row must follow the column order below, in type as well.
    void reports_data()
    {
        QTest::addColumn<QString>("model");
        // -1 stands for "not known yet", for the configuration and the DPI level alike. A first
        // value replacing -1 is cached without a change signal.
        QTest::addColumn<int>("configBefore");
        QTest::addColumn<int>("dpiBefore");
        // The list the device already holds when the report arrives. dpiFromFamily is what it can
        // obtain only while this one is empty.
        QTest::addColumn<QVariantMap>("dpiCached");
        QTest::addColumn<QVariantMap>("dpiFromFamily");
        QTest::addColumn<QByteArray>("bytes");
        // Pairs from signalled() in the order of emission. An empty list demands that the report
        // emits none of the recorded signals.
        QTest::addColumn<QVariantList>("events");
        QTest::addColumn<int>("configAfter");
        QTest::addColumn<int>("dpiAfter");

        const QVariantMap none;
        // Levels count from 1 in the cache and in DpiCurrentLevel: 1600 sits at index 2, so it is
        // level 3.
        const QVariantMap levels = dpiList({400, 800, 1600}, {400, 800, 1600});

        // Byte 2 is the configuration, byte 7 the battery status and byte 8 the charge. Going from
        // -1 to 2 emits no config signal, yet the custom map already carries the new value.
        QTest::newRow("07 01 first report only sets the configuration")
            << Mouse << -1 << -1 << none << none
            << report({0x07, 0x01, 2, 0, 0, 0, 0, 1, 55})
            << QVariantList{signalled("battery", "55"),
                            signalled("custom", QVariantMap{{"CurConfigID", 2}, {"Electricity", "55"},
                                                        {"BatStatus", 1}, {"DeviceName", Mouse}})}
            << 2 << -1;
        // Going from 2 to 3 is a real switch, so config comes before battery and custom. The
        // charge of 120 is capped at 100 in both places it is sent.
        QTest::newRow("07 01 switch reads the name first")
            << Mouse << 2 << -1 << none << none << report({0x07, 0x01, 3, 0, 0, 0, 0, 0, 120})
            << QVariantList{signalled("config", QVariantMap{{"DeviceName", Mouse}, {"CurConfigID", 3},
                                                        {"ConfigName", "Game"}}),
                            signalled("battery", "100"),
                            signalled("custom", QVariantMap{{"CurConfigID", 3}, {"Electricity", "100"},
                                                        {"BatStatus", 0}, {"DeviceName", Mouse}})}
            << 3 << -1;
        // The configuration is the high half of byte 2: 0x2F gives 2. BatStatus is the top two
        // bits of byte 9: 0xC5 >> 6 = 3. Byte 10 is the charge, with 200 capped at 100. The name
        // is empty because the test only writes one for configuration 3.
        QTest::newRow("BD 01 packed status")
            << Mouse << 1 << -1 << none << none
            << report({0xBD, 0x01, 0x2F, 0, 0, 0, 0, 0, 0xFD, 0xC5, 200})
            << QVariantList{signalled("config", QVariantMap{{"DeviceName", Mouse}, {"CurConfigID", 2},
                                                        {"ConfigName", ""}}),
                            signalled("battery", "100"),
                            signalled("custom", QVariantMap{{"Electricity", "100"}, {"BatStatus", 3},
                                                        {"CurConfigID", 2}, {"DeviceName", Mouse},
                                                        {"SystemMode", 1}})}
            << 2 << -1;
        // Four configurations: a report of any other is logged and changes
        // nothing; the status map carries the configuration known before.
        QTest::newRow("07 01 switch to the last configuration")
            << Mouse << 0 << -1 << none << none << report({0x07, 0x01, 3, 0, 0, 0, 0, 1, 40})
            << QVariantList{signalled("config", QVariantMap{{"DeviceName", Mouse}, {"CurConfigID", 3},
                                                        {"ConfigName", "Game"}}),
                            signalled("battery", "40"),
                            signalled("custom", QVariantMap{{"CurConfigID", 3}, {"Electricity", "40"},
                                                        {"BatStatus", 1}, {"DeviceName", Mouse}})}
            << 3 << -1;
        // Valid numbers are 0 to 3, so 4 is the first one refused. The battery part of the same
        // report is still processed.
        QTest::newRow("07 01 one past the configurations")
            << Mouse << 2 << -1 << none << none << report({0x07, 0x01, 4, 0, 0, 0, 0, 1, 40})
            << QVariantList{signalled("battery", "40"),
                            signalled("custom", QVariantMap{{"CurConfigID", 2}, {"Electricity", "40"},
                                                        {"BatStatus", 1}, {"DeviceName", Mouse}})}
            << 2 << -1;
        // 0xFF must neither be stored as 255 nor count as a first configuration: the cache stays
        // at -1, and so the next valid report is still treated as the first.
        QTest::newRow("07 01 wild first report leaves the configuration unknown")
            << Mouse << -1 << -1 << none << none << report({0x07, 0x01, 0xFF, 0, 0, 0, 0, 1, 40})
            << QVariantList{signalled("battery", "40"),
                            signalled("custom", QVariantMap{{"CurConfigID", -1}, {"Electricity", "40"},
                                                        {"BatStatus", 1}, {"DeviceName", Mouse}})}
            << -1 << -1;
        // 0x30 >> 4 = 3, the highest number accepted, checked here for the packed layout as well.
        QTest::newRow("BD 01 switch to the last configuration")
            << Mouse << 1 << -1 << none << none
            << report({0xBD, 0x01, 0x30, 0, 0, 0, 0, 0, 0x00, 0x40, 60})
            << QVariantList{signalled("config", QVariantMap{{"DeviceName", Mouse}, {"CurConfigID", 3},
                                                        {"ConfigName", "Game"}}),
                            signalled("battery", "60"),
                            signalled("custom", QVariantMap{{"Electricity", "60"}, {"BatStatus", 1},
                                                        {"CurConfigID", 3}, {"DeviceName", Mouse},
                                                        {"SystemMode", 0}})}
            << 3 << -1;
        // 0x40 >> 4 = 4 is refused, and the map keeps configuration 1.
        QTest::newRow("BD 01 one past the configurations")
            << Mouse << 1 << -1 << none << none
            << report({0xBD, 0x01, 0x40, 0, 0, 0, 0, 0, 0x00, 0x40, 60})
            << QVariantList{signalled("battery", "60"),
                            signalled("custom", QVariantMap{{"Electricity", "60"}, {"BatStatus", 1},
                                                        {"CurConfigID", 1}, {"DeviceName", Mouse},
                                                        {"SystemMode", 0}})}
            << 1 << -1;
        // 15 is the largest number the four bits can hold, the far end of the refused range.
        QTest::newRow("BD 01 configuration 15")
            << Mouse << 1 << -1 << none << none
            << report({0xBD, 0x01, 0xF0, 0, 0, 0, 0, 0, 0x00, 0x40, 60})
            << QVariantList{signalled("battery", "60"),
                            signalled("custom", QVariantMap{{"Electricity", "60"}, {"BatStatus", 1},
                                                        {"CurConfigID", 1}, {"DeviceName", Mouse},
                                                        {"SystemMode", 0}})}
            << 1 << -1;
        // Bytes 8 and 9 are the same as in the rows above, where the mouse gives SystemMode 0, so
        // the 2 comes from the model and not from the report. Configuration 0 equals the cached
        // one, hence no config signal.
        QTest::newRow("BD 01 on chip type 0 is always mode 2")
            << "Probe Station" << 0 << -1 << none << none
            << report({0xBD, 0x01, 0x00, 0, 0, 0, 0, 0, 0x00, 0x40, 30})
            << QVariantList{signalled("battery", "30"),
                            signalled("custom", QVariantMap{{"Electricity", "30"}, {"BatStatus", 1},
                                                        {"CurConfigID", 0},
                                                        {"DeviceName", "Probe Station"},
                                                        {"SystemMode", 2}})}
            << 0 << -1;
        // Bytes 3 and 4 hold the DPI, low byte first: 0x40, 0x06 is 0x0640 = 1600. Byte 5 is the
        // battery status and byte 6 the charge, here 255 capped at 100. With no list to look 1600
        // up in, the level goes from -1 to 2 and no dpi signal is sent.
        QTest::newRow("BB before any DPI list ends with level 2")
            << Mouse << -1 << -1 << none << none << report({0xBB, 0, 0, 0x40, 0x06, 1, 255})
            << QVariantList{signalled("battery", "100"),
                            signalled("custom", QVariantMap{{"Electricity", "100"}, {"BatStatus", 1},
                                                        {"DeviceName", Mouse},
                                                        {"DpiCurrentLevel", 2}})}
            << -1 << 2;
        // Nothing is cached, so level 3 can only come from the list obtained during this report.
        // The level was -1 before, which is why no dpi signal is expected.
        QTest::newRow("BB first report with the family's list sets the level silently")
            << Mouse << -1 << -1 << none << levels << report({0xBB, 0, 0, 0x40, 0x06, 0, 80})
            << QVariantList{signalled("battery", "80"),
                            signalled("custom", QVariantMap{{"Electricity", "80"}, {"BatStatus", 0},
                                                        {"DeviceName", Mouse},
                                                        {"DpiCurrentLevel", 3}})}
            << -1 << 3;
        // The two maps count differently: DpiLevel in the dpi signal is the index from 0, here 2,
        // while DpiCurrentLevel and the cache count from 1, here 3. The dpi signal comes before
        // battery and custom.
        QTest::newRow("BB level change")
            << Mouse << -1 << 1 << levels << none << report({0xBB, 0, 0, 0x40, 0x06, 1, 50})
            << QVariantList{signalled("dpi", QVariantMap{{"DpiX", 1600}, {"DpiY", 1600},
                                                     {"DeviceName", Mouse}, {"DpiLevel", 2}}),
                            signalled("battery", "50"),
                            signalled("custom", QVariantMap{{"Electricity", "50"}, {"BatStatus", 1},
                                                        {"DeviceName", Mouse},
                                                        {"DpiCurrentLevel", 3}})}
            << -1 << 3;
        // The same report as above, but level 3 is already cached, so only the battery part is
        // signalled.
        QTest::newRow("BB echo of the cached level")
            << Mouse << -1 << 3 << levels << none << report({0xBB, 0, 0, 0x40, 0x06, 1, 50})
            << QVariantList{signalled("battery", "50"),
                            signalled("custom", QVariantMap{{"Electricity", "50"}, {"BatStatus", 1},
                                                        {"DeviceName", Mouse},
                                                        {"DpiCurrentLevel", 3}})}
            << -1 << 3;
        // 0xB0, 0x04 is 0x04B0 = 1200, which lies between two listed values. It is not rounded to
        // a neighbour.
        QTest::newRow("BB value not in the list keeps the level")
            << Mouse << -1 << 1 << levels << none << report({0xBB, 0, 0, 0xB0, 0x04, 1, 50})
            << QVariantList{signalled("battery", "50"),
                            signalled("custom", QVariantMap{{"Electricity", "50"}, {"BatStatus", 1},
                                                        {"DeviceName", Mouse},
                                                        {"DpiCurrentLevel", 1}})}
            << -1 << 1;
        // 1600 is found at index 2 of the X list, but the Y list ends at index 1. The level still
        // moves from 1 to 3; only the dpi signal, which would need a DpiY, is left out.
        QTest::newRow("BB level without a Y value is not reported")
            << Mouse << -1 << 1 << dpiList({400, 800, 1600}, {400, 800}) << none
            << report({0xBB, 0, 0, 0x40, 0x06, 1, 50})
            << QVariantList{signalled("battery", "50"),
                            signalled("custom", QVariantMap{{"Electricity", "50"}, {"BatStatus", 1},
                                                        {"DeviceName", Mouse},
                                                        {"DpiCurrentLevel", 3}})}
            << -1 << 3;

        // The flags come from 0xB5 = 1011 0101, read from the low bit up: ATIError 1, ATIStatus
        // 10, MaxDeltaStatus 10, ATIHavePress 1, KeyDisErr 0, Save 1. Two-byte values have the low
        // byte first, so 0x34, 0x12 is 0x1234. KeyID is not the raw byte, as 0x2B is 43.
        const QVariantMap sample{{"KeyID", 71}, {"ATIError", 1}, {"ATIStatus", 2},
                                 {"MaxDeltaStatus", 2}, {"ATIHavePress", 1}, {"KeyDisErr", 0},
                                 {"Save", 1}, {"NormalisedDelta", 200}, {"Movement", 17},
                                 {"Counts", 0x1234}, {"LTA", 0x5678}, {"MulDivPar", 0x0102},
                                 {"SampleMaxDelta", 0xFF}};
        QTest::newRow("BD 02 calibration sample")
            << Mouse << -1 << -1 << none << none
            << report({0xBD, 0x02, 0x2B, 0xB5, 200, 17, 0x34, 0x12, 0x78, 0x56, 0x02, 0x01, 0xFF, 0})
            << QVariantList{signalled("calibration", QVariantList{sample})} << -1 << -1;
        // The same payload behind the other first byte must decode to the identical sample.
        QTest::newRow("07 02 calibration sample")
            << Mouse << -1 << -1 << none << none
            << report({0x07, 0x02, 0x2B, 0xB5, 200, 17, 0x34, 0x12, 0x78, 0x56, 0x02, 0x01, 0xFF, 0})
            << QVariantList{signalled("calibration", QVariantList{sample})} << -1 << -1;

        // w = 100 | 200 << 10 | 300 << 20 | 1 << 30 | 1 << 31 = 0xD2C32064
        QTest::newRow("07 03 rapid trigger")
            << Mouse << -1 << -1 << none << none
            << report({0x07, 0x03, 9, 0x64, 0x20, 0xC3, 0xD2, 5})
            << QVariantList{signalled("rt", QVariantMap{{"ID", 9}, {"TTravel", 100u},
                                                    {"PSensitivity", 200u}, {"RSensitivity", 300u},
                                                    {"CRTSwitch", 1u}, {"RTSwitch", 1u},
                                                    {"DeadZone", 5}})}
            << -1 << -1;
        // Bytes 2 to 5 form one number, low byte first, sent as hex text without leading zeros: 00
        // 01 00 00 is 0x100, hence "100".
        QTest::newRow("BD A0 AI key") << Mouse << -1 << -1 << none << none
                                      << report({0xBD, 0xA0, 0x00, 0x01, 0x00, 0x00})
                                      << QVariantList{signalled("ai", "100")} << -1 << -1;
        // With all four bytes in use the order shows: DE AD BE EF becomes "efbeadde", in lower
        // case.
        QTest::newRow("07 A0 AI key") << Mouse << -1 << -1 << none << none
                                      << report({0x07, 0xA0, 0xDE, 0xAD, 0xBE, 0xEF})
                                      << QVariantList{signalled("ai", "efbeadde")} << -1 << -1;

        // Cached values of 1 make a wrong update visible: the 3 in byte 2 would be a valid switch
        // in a 07 01 report.
        QTest::newRow("unknown first byte") << Mouse << 1 << 1 << none << none
                                            << report({0x05, 0x01, 3}) << QVariantList{} << 1 << 1;
        QTest::newRow("BD with unlisted kind") << Mouse << 1 << 1 << none << none
                                               << report({0xBD, 0x03, 3}) << QVariantList{} << 1 << 1;
        QTest::newRow("07 with unlisted kind") << Mouse << 1 << 1 << none << none
                                               << report({0x07, 0x04, 3}) << QVariantList{} << 1 << 1;
        // Bytes 7 and 8 are absent and count as 0, so status and charge are 0. Configuration 1 is
        // still taken from the part that did arrive.
        QTest::newRow("short report reads as zero-filled")
            << Mouse << -1 << -1 << none << none << report({0x07, 0x01, 1})
            << QVariantList{signalled("battery", "0"),
                            signalled("custom", QVariantMap{{"CurConfigID", 1}, {"Electricity", "0"},
                                                        {"BatStatus", 0}, {"DeviceName", Mouse}})}
            << 1 << -1;
    }

    void reports()
    {
        QFETCH(QString, model);
        QFETCH(int, configBefore);
        QFETCH(int, dpiBefore);
        QFETCH(QVariantMap, dpiCached);
        QFETCH(QVariantMap, dpiFromFamily);
        QFETCH(QByteArray, bytes);
        QFETCH(QVariantList, events);
        QFETCH(int, configAfter);
        QFETCH(int, dpiAfter);

        SimFixture fixture(model);
        // Configuration 3's name, with blanks around it.
        fixture.sim->setDeviceMemory(0x10002000 + 0xF0 + 3 * 0x5000, QByteArray("  Game"));
        // On failure QVERIFY returns from the test, so the steps below run only with an opened
        // device.
        QVERIFY(fixture.open());
        ProbeDevice& device = *fixture.device;
        // The starting state is set before the signals are connected, so anything the setters
        // might emit stays out of the recorded events.
        device.setCurConfigId(configBefore);
        device.setCurDpiLevel(dpiBefore);
        device.setDpiListInfo(dpiCached);
        device.dpiListToStore = dpiFromFamily;

        // All signals append to this one list. Separate spies would show what was emitted, but not
        // the order between different signals.
        QVariantList seen;
        auto record = [&seen](const char* name) {
            // The outer QVariant keeps the pair together as one element. Appending a bare
            // QVariantList would add its two items separately, and the sizes and indexes compared
            // below would no longer fit.
            return [&seen, name](const auto& value) { seen.append(QVariant(signalled(name, QVariant::fromValue(value)))); };
        };
        // Sender and receiver share a thread, so the default connection calls the recorder
        // directly and the list is complete when RecvSlot returns. No event loop runs here to
        // deliver queued signals.
        connect(&device, &BaseDevice::emitConfigChange, this, record("config"));
        connect(&device, &BaseDevice::emitDpiChange, this, record("dpi"));
        connect(&device, &BaseDevice::emitBattreyChange, this, record("battery"));
        connect(&device, &BaseDevice::emitCustomChange, this, record("custom"));
        connect(&device, &BaseDevice::emitCalibrationData, this, record("calibration"));
        connect(&device, &BaseDevice::emitRTChange, this, record("rt"));
        connect(&device, &BaseDevice::emitAiKeyPressed, this, record("ai"));

        // Waits made while opening must not count towards the 100 ms checked below. The written
        // reports are not reset, so the expected count of 0 also relies on opening having recorded
        // none.
        fixture.clock.resetWaits();
        device.RecvSlot(bytes);

        // Comparing sizes first ends the test on a mismatch, which keeps the index valid for both
        // lists in the loop.
        QCOMPARE(seen.size(), events.size());
        for (int i = 0; i < events.size(); ++i) {
            const QVariantList expected = events.at(i).toList();
            const QVariantList actual = seen.at(i).toList();
            QCOMPARE(actual.at(0).toString(), expected.at(0).toString());
            QCOMPARE(actual.at(1), expected.at(1));
        }
        QCOMPARE(device.curConfigId(), configAfter);
        QCOMPARE(device.curDpiLevel(), dpiAfter);
        // A switch is recognised by its config event being the first one. The empty check must
        // come first, because the rows with ignored reports have no event at index 0. Comparing
        // against this flag tests both ways: a switch must wait, and any other report must stay
        // below 100 ms.
        const bool switched = !events.isEmpty()
            && events.at(0).toList().at(0).toString() == QLatin1String("config");
        // The device is given 100 ms after a switch before its name is read.
        QCOMPARE(fixture.clock.waitedUs() >= 100000, switched);
        // Only a switch reads anything from the device: its name.
        QCOMPARE(fixture.sim->writtenReports().size(), switched ? 1 : 0);
    }

    // The DPI list is asked for once per report while nothing is cached.
    void dpiListIsReadOnlyWhenMissing()
    {
        // A bare device without the simulator is enough, since the counter shows whether the list
        // was asked for. The second report repeats the first, so the list set in between is the
        // only change made by the test.
        ProbeDevice device(Mouse, QStringLiteral("wired"));
        device.RecvSlot(report({0xBB, 0, 0, 0x40, 0x06, 1, 50}));
        QCOMPARE(device.dpiListReads, 1);
        device.setDpiListInfo(dpiList({1600}, {1600}));
        device.RecvSlot(report({0xBB, 0, 0, 0x40, 0x06, 1, 50}));
        QCOMPARE(device.dpiListReads, 1);
    }

    // The comparison covers the full list of lines, so the order and the absence of further lines
    // are tested too, such as for the battery values in these reports.
    void logLines()
    {
        ProbeDevice device(Mouse, QStringLiteral("wired"));
        device.setCurDpiLevel(1);
        device.setDpiListInfo(dpiList({400, 800}, {400, 800}));
        // Started after the setup, so that only lines logged while handling the four reports are
        // compared.
        LogCapture capture;
        // 0x20, 0x03 is 0x0320 = 800, at index 1 of the list. The line shows the level counted
        // from 1, so 2.
        device.RecvSlot(report({0xBB, 0, 0, 0x20, 0x03, 1, 50}));
        device.RecvSlot(report({0x07, 0x03, 9}));
        device.RecvSlot(report({0x07, 0xA0, 1}));
        device.RecvSlot(report({0x07, 0x01, 9}));
        QCOMPARE(capture.lines(),
                 (QStringList{"dpiLevel: 2", QString::fromUtf8("RT切换：9"),
                              QString::fromUtf8("AI键触发"),
                              "RecvSlot: the device reports configuration 9, it has 4; ignored"}));
    }
};

KBAY_TEST_GUILESS_MAIN(tst_BaseDeviceReports)
#include "tst_BaseDeviceReports.moc"
