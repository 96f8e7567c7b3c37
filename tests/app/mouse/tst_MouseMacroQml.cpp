// The macro editor panels under Qt Quick Test, over the real macro manager and
// its models: a device object without a transport (its macro buffer is the
// device API's default 512 bytes), the fake keyboard hook and the scripted file
// dialogs where the program's window would put its own.

#include "BaseDevice.h"
#include "FakeFileDialogs.h"
#include "FakeInputHook.h"
#include "MacroInfoModel.h"
#include "MacroManager.h"
#include "MacroModel.h"
#include "PointerCenter.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// What the tests do where a user or the device would: the macros the device
// lists, a macro read back, keys on the hook, the folder chosen for an export.
class MacroPanelRig : public QObject
{
    Q_OBJECT
public:
    MacroPanelRig()
        : device(QStringLiteral("ZV Test Mouse"), QStringLiteral("wired"))
        , manager(&device, nullptr)
    {
        PointerCenter::getInstance()->setInputHook(&hook);
        PointerCenter::getInstance()->setFileDialogs(&dialogs);
        connect(&manager, &MacroManager::emitGetMacros, this, [this](const QVariantList& ids) { exportedIds = ids; });
    }
    ~MacroPanelRig() override
    {
        PointerCenter::getInstance()->setInputHook(nullptr);
        PointerCenter::getInstance()->setFileDialogs(nullptr);
    }

    Q_INVOKABLE void setMacros(const QVariantList& list) { manager.setMacroInfoList(list); }
    Q_INVOKABLE void loadMacro(const QVariantMap& macro) { manager.onMacroAtIndex(macro); }
    Q_INVOKABLE void key(int virtualKey, int scanCode, bool down) { hook.key(virtualKey, scanCode, down); }
    Q_INVOKABLE bool hookActive() const { return hook.isActive(); }
    Q_INVOKABLE void answerFolder(const QString& folder) { dialogs.folderAnswers = QStringList{folder}; }
    Q_INVOKABLE QVariantList lastExportIds() const { return exportedIds; }
    Q_INVOKABLE bool selected(int row) const { return manager.macroInfoModel()->get(row).selected; }
    Q_INVOKABLE QVariantMap event(int row) const
    {
        const MacroKeyAction action = manager.macroModel()->getMacroListElement(row);
        return {{"type", action.type}, {"name", action.name}, {"keyCode", action.keyCode},
                {"keyPressed", action.keyPressed}, {"delay", action.delay}};
    }

    BaseDevice device;
    FakeInputHook hook;
    FakeFileDialogs dialogs;
    MacroManager manager;
    QVariantList exportedIds;
};

class MouseMacroQmlSetup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        m_rig = std::make_unique<MacroPanelRig>();
        engine->rootContext()->setContextProperty(QStringLiteral("ms_macro_manager"), &m_rig->manager);
        engine->rootContext()->setContextProperty(QStringLiteral("macroRig"), m_rig.get());
        // The cap of every wait for an event (tryVerify, waitForRendering), the C++ tests' own.
        engine->rootContext()->setContextProperty(QStringLiteral("testWaitMs"), TestWait::Ms);
    }
    void cleanupTestCase() { m_rig.reset(); }

private:
    std::unique_ptr<MacroPanelRig> m_rig;
};

KBAY_TEST_REGISTER(tst_MouseMacroQml,
    // The software scene graph renders without a GPU, also on the offscreen platform.
    qputenv("QT_QUICK_BACKEND", "software");
    MouseMacroQmlSetup setup;
    return quick_test_main_with_setup(argc, argv, "MouseMacroQml", MOUSE_MACRO_QML_DIR, &setup);)

#include "tst_MouseMacroQml.moc"
