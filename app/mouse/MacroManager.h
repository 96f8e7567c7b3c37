#pragma once

#include "KeyBoardDataHandler.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

class BaseDevice;
class MacroInfoModel;
class MacroModel;
class PromptManager;

// The back end of the macro editor: the device's macro list, the macro being
// edited, recording from the keyboard, and create, save, rename and delete on
// the device. The mouse remap page publishes one as "ms_macro_manager", the
// keyboard remap page another as "kb_macro_manager".
class MacroManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(MacroModel* macroModel READ macroModel NOTIFY macroModelChanged)
    Q_PROPERTY(MacroInfoModel* macroInfoModel READ macroInfoModel NOTIFY macroInfoModelChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(bool recordEnabled READ recordEnabled WRITE setRecordEnabled NOTIFY recordEnabledChanged)
    Q_PROPERTY(bool readyToExport READ readyToExport WRITE setReadyToExport NOTIFY readyToExportChanged)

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

    Q_INVOKABLE void keyListenner(bool isStart);
    Q_INVOKABLE void appendDelay();
    Q_INVOKABLE void recordSingelKeyEvent(int insertionIndex, bool isAdded);
    Q_INVOKABLE void getMacroAtIndex(int index);
    Q_INVOKABLE bool createMacro();
    Q_INVOKABLE void resetRecordedContentPanel();
    Q_INVOKABLE bool saveMacroAtIndex(int index);
    Q_INVOKABLE void setMacroName(int index, QString name);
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

private:
    BaseDevice* m_device = nullptr;
    PromptManager* m_promptManager = nullptr;
    QPointer<MacroInfoModel> m_macroInfoModel;
    QPointer<MacroModel> m_macroModel;
    QHash<QString, KeyCodeInfo> m_keyCodeTable;
    bool m_isRecording = false;
    int m_currentIndex = -1;
    bool m_recordEnabled = false;
    bool m_readyToExport = false;
};
