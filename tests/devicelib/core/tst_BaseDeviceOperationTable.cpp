// The device API table that kbay is built against: the order of the virtual
// operations and of the signals, and what the operations do where a family class
// does not override them.

#include "CoreTestFixture.h"
#include "TestMain.h"

#include <QFile>
#include <QMetaMethod>
#include <QRegularExpression>

#include <functional>

namespace {

// Splits a parameter list at the commas that are not inside template brackets.
QStringList splitParameters(const QString& list)
{
    QStringList parts;
    QString current;
    // Counts open template brackets, so that "QMap<int, int> a, int b" splits into two parameters
    // and not three.
    int depth = 0;
    for (const QChar c : list) {
        if (c == QLatin1Char('<'))
            ++depth;
        else if (c == QLatin1Char('>'))
            --depth;
        // A comma at depth above 0 falls through to the append below and stays part of the type.
        if (c == QLatin1Char(',') && depth == 0) {
            parts.append(current.trimmed());
            current.clear();
        } else {
            current.append(c);
        }
    }
    // The last parameter has no comma behind it and is added here. For an empty or blank list
    // nothing is added, so "name()" ends up with no types.
    if (!current.trimmed().isEmpty())
        parts.append(current.trimmed());
    return parts;
}

// "const QVariantMap& params" -> "const QVariantMap&"; "unsigned char" stays.
QString parameterType(QString parameter)
{
    // Words that can end a type. Without this list an unnamed "unsigned char" would match the
    // pattern below with "char" as the parameter's name and shrink to "unsigned".
    static const QStringList typeWords{QStringLiteral("char"), QStringLiteral("int"),
                                       QStringLiteral("short"), QStringLiteral("long"),
                                       QStringLiteral("bool")};
    // The default value goes first: "int mode = 3" becomes "int mode". Otherwise the name would
    // not be the last word and the pattern could not find it.
    parameter = parameter.section(QLatin1Char('='), 0, 0).trimmed();
    // The first group is greedy and must end in a space, "&", "*" or ">", so the second group is
    // the last word only. A lone "int" has nothing before it, does not match and is returned as it
    // is.
    const QRegularExpression named(QStringLiteral("^(.*[\\s&*>])(\\w+)$"));
    const QRegularExpressionMatch match = named.match(parameter);
    if (match.hasMatch() && !typeWords.contains(match.captured(2)))
        parameter = match.captured(1).trimmed();
    return parameter;
}

// Every virtual operation BaseDevice declares, in declaration order, as
// "result name(types)".
QStringList declaredOperations(const QString& header)
{
    QFile file(header);
    // An unreadable header gives an empty list. The order test then skips its loop and fails on
    // the size comparison.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList operations;
    // Takes one-line declarations whose closing parenthesis is followed directly by the semicolon.
    // A destructor does not match, because "~" is no word character, nor does a declaration
    // wrapped over several lines or ending in "= 0". An operation written in such a way would drop
    // out of the list, and the later entries would seem to move up.
    const QRegularExpression declaration(
        QStringLiteral("^\\s*virtual\\s+(.+?)\\s+(\\w+)\\((.*)\\)\\s*;"));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = declaration.match(line);
        if (!match.hasMatch())
            continue;
        QStringList types;
        for (const QString& parameter : splitParameters(match.captured(3)))
            types.append(parameterType(parameter));
        // The three values are filled in with one call, so a "%" inside one of them could not be
        // taken for a placeholder. For example, "virtual int f(int a, bool b = true);" becomes
        // "int f(int, bool)".
        operations.append(QStringLiteral("%1 %2(%3)")
                              .arg(match.captured(1), match.captured(2), types.join(QStringLiteral(", "))));
    }
    return operations;
}

// Reads the expected table, one operation per line and in table order. Each line must be spelled
// just as declaredOperations() builds it, with ", " between the types, because the two are
// compared as text.
QStringList expectedOperations()
{
    QFile file(QStringLiteral(OPERATION_LIST));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList operations;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Blank lines do not count as entries, and trimming drops indentation and a trailing
        // carriage return.
        if (!line.trimmed().isEmpty())
            operations.append(line.trimmed());
    }
    return operations;
}

using Call = std::function<QVariant(BaseDevice&)>;

} // namespace

// QTest keeps column values by their metatype, so Call must be registered before addColumn<Call>()
// and QFETCH use it. The macro specialises a Qt template and therefore has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Call)

class tst_BaseDeviceOperationTable : public QObject
{
    Q_OBJECT

private slots:
    // kbay calls every operation through the table: an operation inserted,
    // removed, moved or retyped would make it call the wrong one.
    void virtualOperationsKeepTheirOrder()
    {
        const QStringList expected = expectedOperations();
        const QStringList declared = declaredOperations(QStringLiteral(BASEDEVICE_HEADER));
        // The fixed number guards the list file itself. Without it, a list and a header that both
        // could not be read would compare as two empty lists and pass.
        QCOMPARE(expected.size(), 357);
        // Runs to the shorter length, so an inserted or removed operation is reported by index at
        // the first entry that differs, before the plain size comparison would only give two
        // numbers.
        for (int i = 0; i < std::min(expected.size(), declared.size()); ++i)
            QVERIFY2(declared.at(i) == expected.at(i),
                     qPrintable(QStringLiteral("entry %1: declared \"%2\", expected \"%3\"")
                                    .arg(i)
                                    .arg(declared.at(i), expected.at(i))));
        // Catches operations added or missing at the very end, which the loop does not reach.
        QCOMPARE(declared.size(), expected.size());
    }

    // kbay connects by member pointer: the signal indices are fixed, and the
    // meta-object carries nothing else.
    void signalsKeepTheirOrderAndStandAlone()
    {
        // The position in this list is the signal's index relative to the class. The texts are
        // normalized signatures, so a "const QString&" parameter appears as "QString", and the
        // names must match the declarations letter for letter, as in "emitBattreyChange".
        const QStringList expected{
            "emitOpenDevice(QString,QString)",
            "emitLinkMACAddress(QString,QString)",
            "emitOpenDeviceBySerial(int,int,QString)",
            "emitOpenReportDeviceBySerial(int,int,QString,QString)",
            "emitlistenDevice()",
            "emitOpenDeviceSucceed()",
            "emitOpenDeviceFail()",
            "emitDisconnect(QString)",
            "emitBattreyChange(QString)",
            "emitCustomChange(QVariantMap)",
            "emitCalibrationData(QVariantList)",
            "emitRTChange(QVariantMap)",
            "emitConfigChange(QVariantMap)",
            "emitDpiChange(QVariantMap)",
            "emitReturnRateChange(QVariantMap)",
            "emitResDefaultSet()",
            "emitLightChange(int)",
            "emitStatusLightSwitch(int)",
            "emitAiKeyPressed(QString)",
            "emitFailNumber(int)",
            "emitSendUpdateProgress(int)",
            "emitUpdateDfuFinished()",
            "updateError(int,QString)",
            "emitInternetChange(QVariantMap)",
            "updatePictureCompleted()",
            // Appended: a picture transfer that did not reach the screen whole.
            "updatePictureFailed(int,QString)",
        };
        const QMetaObject& meta = BaseDevice::staticMetaObject;
        // methodOffset() leaves out what QObject contributes. The count also covers slots and
        // invokable methods, and a signal with a default argument would add a second entry, so any
        // of these fails here.
        QCOMPARE(meta.methodCount() - meta.methodOffset(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QMetaMethod method = meta.method(meta.methodOffset() + i);
            QCOMPARE(method.methodType(), QMetaMethod::Signal);
            QCOMPARE(QString::fromLatin1(method.methodSignature()), expected.at(i));
        }
        // Properties are counted the same way, without those inherited from QObject.
        QCOMPARE(meta.propertyCount() - meta.propertyOffset(), 0);
        // A class placed between QObject and BaseDevice could bring methods of its own and shift
        // every absolute signal index.
        QCOMPARE(meta.superClass(), &QObject::staticMetaObject);
    }

    // Operations a family class does not override: the log line of the row, the
    // fixed result, and nothing sent to the device.
    void defaults_data()
    {
        // Each row holds a call, the value it must return and the one log line it must write. An
        // empty log text means that nothing may be logged.
        QTest::addColumn<Call>("call");
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<QString>("log");

        const QVariant no(false);
        QTest::newRow("setSleepTime") << Call([](BaseDevice& d) { return d.setSleepTime(5); })
                                      << no << "setSleepTime function is not supported!";
        QTest::newRow("getKeyScanRate") << Call([](BaseDevice& d) { return d.getKeyScanRate(); })
                                        << QVariant(-1) << "getKeyScanRate function is not supported!";
        QTest::newRow("getKeyType") << Call([](BaseDevice& d) { return d.getKeyType(); })
                                    << QVariant(-1) << "getKeyType function is not supported!";
        QTest::newRow("getRollerType") << Call([](BaseDevice& d) { return d.getRollerType(); })
                                       << QVariant(-1) << "getRollerType function is not supported!";
        QTest::newRow("getSendPackageType")
            << Call([](BaseDevice& d) { return d.getSendPackageType(); }) << QVariant(-1)
            << "getSendPackageType function is not supported!";
        // The logged name is not that of the operation called. This row, like those for
        // setMacroName and changeCurLightModel, fixes the text exactly as it is logged.
        QTest::newRow("resStationDefaultSet")
            << Call([](BaseDevice& d) { return d.resStationDefaultSet(); }) << no
            << "resDefaultSet function is not supported!";
        QTest::newRow("setMacroName logs the text of setMacro")
            << Call([](BaseDevice& d) { return d.setMacroName(1, QStringLiteral("m")); }) << no
            << "setMacro function is not supported!";
        QTest::newRow("changeCurLightModel")
            << Call([](BaseDevice& d) { return d.changeCurLightModel(2); }) << no
            << "changeLightModel function is not supported!";
        QTest::newRow("setKeyNotCache has no exclamation mark")
            << Call([](BaseDevice& d) { return d.setKeyNotCache({}); }) << no
            << "setKeyNotCache function is not supported";
        QTest::newRow("setGlobalRTConfigID logs a failure text")
            << Call([](BaseDevice& d) { return d.setGlobalRTConfigID(1); }) << no
            << QString::fromUtf8("设置全局RT配置ID失败！");
        QTest::newRow("getBatteryLife logs the sensor text")
            << Call([](BaseDevice& d) { return d.getBatteryLife(1, 2, 3, 4, 5); })
            << QVariant(QString()) << "setSensorMode function is not supported!";
        QTest::newRow("getLightModelInfo")
            << Call([](BaseDevice& d) { return d.getLightModelInfo(); })
            << QVariant(QVariantMap()) << "getLightModelInfo function is not supported!";
        // Silent defaults.
        QTest::newRow("isBaseScreenNull") << Call([](BaseDevice& d) { return d.isBaseScreenNull(); })
                                          << no << QString();
        // Only the size is compared: 32 bytes are asked for and none come back.
        QTest::newRow("getDeviceRFBuffer") << Call([](BaseDevice& d) {
            return QVariant::fromValue(d.getDeviceRFBuffer(32).size());
        }) << QVariant(0) << QString();
        QTest::newRow("getEqValues") << Call([](BaseDevice& d) { return d.getEqValues(); })
                                     << QVariant(QVariantList()) << QString();
        // The setter runs first to show that the default keeps nothing: after setting 40 the
        // getter still answers 0.
        QTest::newRow("getSurroundValue") << Call([](BaseDevice& d) {
            d.setSurroundValue(40, 3);
            return d.getSurroundValue(3);
        }) << QVariant(0) << QString();
        // The same check for the main volume: 70 is set and 0 is read back.
        QTest::newRow("getMainVolumnValue") << Call([](BaseDevice& d) {
            d.setMainVolumnValue(70);
            return d.getMainVolumnValue();
        }) << QVariant(0) << QString();
        QTest::newRow("getScreenLight") << Call([](BaseDevice& d) { return d.getScreenLight(); })
                                        << QVariant(0) << QString();
        QTest::newRow("setDeviceArray") << Call([](BaseDevice& d) {
            QVector<int> array{1, 2};
            return d.setDeviceArray(array);
        }) << no << QString();
    }

    void defaults()
    {
        QFETCH(Call, call);
        QFETCH(QVariant, result);
        QFETCH(QString, log);

        SimFixture fixture;
        QVERIFY(fixture.open());
        // Capturing starts after the open, so lines logged while opening do not count against the
        // row.
        LogCapture capture;
        QCOMPARE(call(*fixture.device), result);
        // With a text given, the captured lines must be exactly that one line, so a second line
        // fails as well.
        if (log.isEmpty())
            QVERIFY2(capture.lines().isEmpty(), qPrintable(capture.lines().join('|')));
        else
            QCOMPARE(capture.lines(), QStringList{log});
        // The device is open, so a report sent by the call would show up here. The check also
        // requires that opening alone wrote none.
        QVERIFY(fixture.sim->writtenReports().isEmpty());
    }

    // The failure map of an unsupported query: exactly "code" "0" as text, the
    // row's "msg" and an empty "DataMap", without a log line.
    void failureMaps_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("msg");
        QTest::newRow("getSleepTime") << Call([](BaseDevice& d) { return d.getSleepTime(); })
                                      << QString::fromUtf8("获取SleepTime信息失败！");
        // This row and the next expect the same text, so the message does not tell which of the
        // two queries failed.
        QTest::newRow("getPlayOrder") << Call([](BaseDevice& d) { return d.getPlayOrder(); })
                                      << QString::fromUtf8("获取getCount失败！");
        QTest::newRow("getImageName") << Call([](BaseDevice& d) { return d.getImageName(); })
                                      << QString::fromUtf8("获取getCount失败！");
        QTest::newRow("getDgSingleLightModelInfo")
            << Call([](BaseDevice& d) { return d.getDgSingleLightModelInfo(1); })
            << QString::fromUtf8("获取getDgSingLightModelInfo信息失败！");
        QTest::newRow("getCustomLightModel(int, list)")
            << Call([](BaseDevice& d) { return d.getCustomLightModel(1, {}); })
            << QString::fromUtf8("获取自定义灯效模式矩阵信息失败！");
    }

    void failureMaps()
    {
        QFETCH(Call, call);
        QFETCH(QString, msg);
        // The device is never opened: these answers have to come without a transport.
        ProbeDevice device(QString::fromLatin1(FixtureMouse), QStringLiteral("wired"));
        LogCapture capture;
        const QVariantMap result = call(device).toMap();
        // A QMap lists its keys sorted, and upper case comes before lower case, hence "DataMap"
        // before "code".
        QCOMPARE(result.keys(), (QStringList{"DataMap", "code", "msg"}));
        // The type is checked apart from the value, because toString() would also turn the number
        // 0 into "0".
        QCOMPARE(result.value("code").userType(), int(QMetaType::QString));
        QCOMPARE(result.value("code").toString(), QStringLiteral("0"));
        QCOMPARE(result.value("msg").toString(), msg);
        // toMap() gives an empty map for a missing or differently typed value too, so the
        // emptiness check below proves nothing without this one.
        QCOMPARE(result.value("DataMap").userType(), int(QMetaType::QVariantMap));
        QVERIFY(result.value("DataMap").toMap().isEmpty());
        QVERIFY(capture.lines().isEmpty());
    }
};

// Q_OBJECT is used in a source file here, so the generated .moc file has to be included after the
// class for its meta-object to be compiled.
KBAY_TEST_GUILESS_MAIN(tst_BaseDeviceOperationTable)
#include "tst_BaseDeviceOperationTable.moc"
