// The first entry of the "TZ6" in the running program: the Qt Quick Controls
// types of its audio page (a box with its list and popup, a text field,
// buttons, switches, sliders) are made while the window is idle after its
// first frame, one a turn, so that the entry's click does not load them first.
#include "ControlsWarmUp.h"
#include "HeadsetRunningRig.h"
#include "InteractiveManager.h"
#include "TestMain.h"
#include "ViewHandler.h"

#include <QSet>

namespace {

// The Qt Quick Controls class an object is made of ("QQuickComboBox" for a
// style's box), empty for anything else.
QString controlsClassOf(const QObject* object)
{
    if (!object->inherits("QQuickControl") && !object->inherits("QQuickPopup"))
        return QString();
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        const QString name = QString::fromLatin1(meta->className());
        if (name.startsWith(QLatin1String("QQuick")))
            return name;
    }
    return QString();
}

QSet<QString> controlsClassesIn(const QObject* root)
{
    QSet<QString> classes;
    for (const QObject* object : root->findChildren<QObject*>()) {
        const QString name = controlsClassOf(object);
        if (!name.isEmpty())
            classes.insert(name);
    }
    return classes;
}

} // namespace

class tst_HeadsetEntryProgram : public QObject
{
    Q_OBJECT

private slots:
    void pageControlsMadeBeforeTheFirstEntry();
};

// Fault caught: the controls made before the window's first frame (the start
// waits for them), never, or not those the audio page uses, so that the first
// entry's click loads and compiles them (~35 ms of the entry).
void tst_HeadsetEntryProgram::pageControlsMadeBeforeTheFirstEntry()
{
    HeadsetRunningRig rig;
    rig.startProgram();
    ViewHandler* view = rig.program->window();
    auto* warmUp = view->findChild<ControlsWarmUp*>();
    QVERIFY(warmUp);
    QTRY_VERIFY_WITH_TIMEOUT(view->firstFrameShown(), HeadsetRunningRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(warmUp->done(), HeadsetRunningRig::WaitMs);
    const QSet<QString> made = controlsClassesIn(warmUp);
    QVERIFY2(made.contains(QStringLiteral("QQuickComboBox")), qPrintable(QStringList(made.values()).join(' ')));

    QVERIFY(rig.plugDemoHeadsetAndEnter());
    QVERIFY(rig.show(InteractiveManager::HpAudio, QStringLiteral("HpAudioPage")));
    const QSet<QString> used = controlsClassesIn(rig.program->shown(QStringLiteral("HpAudioPage")));
    QVERIFY(used.contains(QStringLiteral("QQuickSlider")));
    const QSet<QString> missing = used - made;
    QVERIFY2(missing.isEmpty(), qPrintable(QStringList(missing.values()).join(' ')));
    QCOMPARE(rig.warnings.take(), QStringList());
}

KBAY_TEST_MAIN(tst_HeadsetEntryProgram)
#include "tst_HeadsetEntryProgram.moc"
