#include "MacroManager.h"

#include "MacroInfoModel.h"
#include "MacroModel.h"

MacroManager::MacroManager(BaseDevice* device, PromptManager* promptManager, QObject* parent)
    : QObject(parent)
    , m_device(device)
    , m_promptManager(promptManager)
    , m_macroInfoModel(new MacroInfoModel)
    , m_macroModel(new MacroModel(device, promptManager))
    , m_keyCodeTable(KeyBoardDataHandler::loadKeyCodeTable({{QStringLiteral("country"), QStringLiteral("standard")}}))
{
}

MacroManager::~MacroManager()
{
    delete m_macroInfoModel.data();
    delete m_macroModel.data();
}

MacroModel* MacroManager::macroModel() const { return m_macroModel.data(); }
MacroInfoModel* MacroManager::macroInfoModel() const { return m_macroInfoModel.data(); }
bool MacroManager::isRecording() const { return m_isRecording; }
int MacroManager::currentIndex() const { return m_currentIndex; }

void MacroManager::setCurrentIndex(int index)
{
    if (m_currentIndex == index)
        return;
    m_currentIndex = index;
    emit currentIndexChanged();
}

bool MacroManager::recordEnabled() const { return m_recordEnabled; }

void MacroManager::setRecordEnabled(bool enabled)
{
    if (m_recordEnabled == enabled)
        return;
    m_recordEnabled = enabled;
    emit recordEnabledChanged();
}

bool MacroManager::readyToExport() const { return m_readyToExport; }

void MacroManager::setReadyToExport(bool ready)
{
    if (m_readyToExport == ready)
        return;
    m_readyToExport = ready;
    emit readyToExportChanged();
}

// The editing, recording and file operations are filled in with the macro editor.
void MacroManager::keyListenner(bool) {}
void MacroManager::appendDelay() {}
void MacroManager::recordSingelKeyEvent(int, bool) {}
void MacroManager::getMacroAtIndex(int) {}
bool MacroManager::createMacro() { return false; }
void MacroManager::resetRecordedContentPanel() {}
bool MacroManager::saveMacroAtIndex(int) { return false; }
void MacroManager::setMacroName(int, QString) {}
void MacroManager::deleteMacroInfoAtIndex(int) {}
void MacroManager::exportMacro() {}
void MacroManager::importMacro(int) {}
void MacroManager::setMacroInfoList(QVariantList) {}
QVariantMap MacroManager::getMacroRemapInfo(int) { return {}; }
QVariantMap MacroManager::getMacroKeyParams(int) { return {}; }
KeyCodeInfo MacroManager::findCharInfo(int, int, int) const { return {}; }
void MacroManager::onMacroAtIndex(QVariantMap) {}
void MacroManager::onGetMacros(QVariantMap) {}
