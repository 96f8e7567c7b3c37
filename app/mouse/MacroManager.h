#pragma once

#include "KeyBoardDataHandler.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class BaseDevice;
class ClockTimer;
class ListenHandler;
class MacroInfoModel;
class MacroModel;
class PromptManager;
class ReadDataHandler;
class QJsonDocument;
struct MacroKeyAction;

// The back end of the macro editor: the device's macro list, the macro being
// edited, recording from the keyboard, and create, save, rename and delete on
// the device. The mouse remap page publishes one as "ms_macro_manager", the
// keyboard remap page another as "kb_macro_manager".
//
// A create and a delete are written after a pause before the device write,
// which runs on a timer on the program's clock, never as a sleep of the window;
// the write itself, and those of a save and a rename, run on the data pipeline's
// worker (setWorker), in order with its requests: the call says whether it was
// taken, `macroBusy` holds while it waits and while the mouse is written, and
// macroCreateFinished / macroDeleteFinished / macroSaveFinished say how it
// ended (a rename: macroNameChanged, or its failure's prompt).
class MacroManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(MacroModel* macroModel READ macroModel NOTIFY macroModelChanged)
    Q_PROPERTY(MacroInfoModel* macroInfoModel READ macroInfoModel NOTIFY macroInfoModelChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(bool recordEnabled READ recordEnabled WRITE setRecordEnabled NOTIFY recordEnabledChanged)
    Q_PROPERTY(bool readyToExport READ readyToExport WRITE setReadyToExport NOTIFY readyToExportChanged)
    Q_PROPERTY(bool macroBusy READ macroBusy NOTIFY macroBusyChanged)

public:
    MacroManager(BaseDevice* device, PromptManager* promptManager, QObject* parent = nullptr);
    ~MacroManager() override;

    MacroModel* macroModel() const;
    MacroInfoModel* macroInfoModel() const;
    bool isRecording() const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    bool recordEnabled() const;
    void setRecordEnabled(bool enabled);
    bool readyToExport() const;
    void setReadyToExport(bool ready);
    // The worker whose thread makes the writes of a create, a delete, a save and
    // a rename; without one (a manager made on its own) they are made on this
    // thread.
    void setWorker(ReadDataHandler* worker);
    // A create or delete waits for its pause, then for its device write; a save
    // or a rename for its device write.
    bool macroBusy() const;

    Q_INVOKABLE void keyListenner(bool isStart);
    Q_INVOKABLE void appendDelay();
    Q_INVOKABLE void recordSingelKeyEvent(int insertionIndex, bool isAdded);
    Q_INVOKABLE void getMacroAtIndex(int index);
    // True when a new macro is to be written (macroCreateFinished follows);
    // false with the reason shown when none can be, or while another create or
    // delete waits.
    Q_INVOKABLE bool createMacro();
    Q_INVOKABLE void resetRecordedContentPanel();
    // True when the macro edited is to be written (macroSaveFinished follows);
    // false when none can be, or while another write waits.
    Q_INVOKABLE bool saveMacroAtIndex(int index);
    // The rename goes to the mouse; the row follows once it answered
    // (macroNameChanged), refused while another write waits.
    Q_INVOKABLE void setMacroName(int index, QString name);
    // The delete of the row follows its pause (macroDeleteFinished).
    Q_INVOKABLE void deleteMacroInfoAtIndex(int index);
    Q_INVOKABLE void exportMacro();
    Q_INVOKABLE void importMacro(int index);

    // For the remap page managers.
    void setMacroInfoList(QVariantList list);
    QVariantMap getMacroRemapInfo(int index);
    QVariantMap getMacroKeyParams(int index);
    KeyCodeInfo findCharInfo(int code, int type, int modifierCode) const;

public slots:
    void onMacroAtIndex(QVariantMap retMap);
    void onGetMacros(QVariantMap retMap);

signals:
    void emitGetMacroAtIndex(int id);
    void emitGetMacros(QVariantList ids);
    void macroInfoModelChanged();
    void macroModelChanged();
    void isRecordingChanged();
    void macroNameChanged(int id, QString name);
    void macroChanged(int index, int id);
    void keyToggleEvent(int type, int code, int scanCode, int state, int flags);
    void currentIndexChanged();
    void recordEnabledChanged();
    void readyToExportChanged();
    void macroBusyChanged();
    // The new macro is on the device and its row at `index`; false: refused
    // (shown as a prompt), no row added.
    void macroCreateFinished(bool ok, int index);
    // The macro of row `index` is deleted (its row gone); false: refused, kept.
    void macroDeleteFinished(bool ok, int index);
    // The edited macro of row `index` is on the mouse (its edit saved); false:
    // refused (shown as a prompt), the edit left unsaved.
    void macroSaveFinished(bool ok, int index);

public:
    // The name a macro file gets from its macro's name: no folder separators, no
    // "..", no control characters and no leading dots; "Macro" + id when nothing
    // is left.
    static QString safeFileBaseName(const QString& name, int id);
    // The folder's path joined with base + suffix, or with "base(n)suffix" for the
    // first n from 1 whose file does not exist yet.
    static QString uniqueFilePath(const QString& folder, const QString& base, const QString& suffix);
    // The keypad keys are named "Num 1" to "Num 0" in place of the table's alias.
    static QString keyName(int code, const QString& alias);

private:
    // A Windows code of a key-code table entry, parsed once.
    struct HookCode
    {
        int parts = 0; // 1: virtual key alone, 2: with scan code, 3: with the flags
        int virtualKey = 0;
        int scanCode = 0;
        int downFlags = 0;
        int upFlags = 0;
        bool hasUpFlags = false;
    };
    struct HookMatcher
    {
        KeyCodeInfo entry;
        QVector<HookCode> codes;
    };

    void setHookActive(bool on);
    void onRecordKeyEvent(int type, int code, int scanCode, int state, int flags);
    void onSingleKeyEvent(int type, int code, int scanCode, int state, int flags);
    void endCapture();
    void disconnectCaptures();
    void setRecording(bool recording);
    // The delay since the last recorded event, or none before the first one.
    void recordDelay();
    qint64 elapsedMs() const;
    // The entry whose Windows code the hook's event carries; null when none.
    const KeyCodeInfo* matchHookEvent(int code, int scanCode, int state, int flags) const;
    void buildHookMatchers();
    QVector<MacroKeyAction> eventRows(const QVariantList& infoList) const;
    void saveProfileEntry(const QVariantMap& macro);
    bool writeMacroFile(const QJsonDocument& document, const QString& name, int id);
    void prompt(const QString& state, const QString& text);
    bool isReservedSlot(int id) const;
    // After the pause: the waiting create or delete goes to the device.
    void writeAfterPause();
    void writeNewMacro(int id);
    void deleteMacroOf(int id);
    // The row of the macro `id` as the list stands; -1: none.
    int rowOfMacro(int id) const;
    // Runs `exchange` with the device on the worker (here without one); `then`
    // gets whether it succeeded, on this thread.
    void onDevice(std::function<bool(BaseDevice*)> exchange, std::function<void(bool)> then);
    // The waiting create or delete has ended.
    void endBusy();

    BaseDevice* m_device = nullptr;
    PromptManager* m_promptManager = nullptr;
    QPointer<MacroInfoModel> m_macroInfoModel;
    QPointer<MacroModel> m_macroModel;
    QHash<QString, KeyCodeInfo> m_keyCodeTable;
    QVector<HookMatcher> m_hookMatchers;
    ListenHandler* m_listener = nullptr;
    bool m_listenerActive = false;
    QMetaObject::Connection m_listenerRelay;
    QMetaObject::Connection m_captureReceiver;
    ClockTimer* m_pause = nullptr;
    QPointer<ReadDataHandler> m_worker;
    // The slot the waiting create, save or rename writes or the waiting delete
    // empties; -1: none.
    int m_waitingId = -1;
    bool m_waitingCreate = false;
    qint64 m_timerStartNs = 0;
    qint64 m_lastEventMs = 0;
    bool m_firstEvent = false;
    bool m_isRecording = false;
    int m_insertionIndex = 0;
    bool m_addMode = false;
    int m_currentIndex = -1;
    bool m_recordEnabled = false;
    bool m_readyToExport = false;
    QString m_exportFolder;
    QStringList m_exportNames;
};
