#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QVariantList>
#include <QVector>

class BaseDevice;
class PromptManager;

// One input event of a macro. Presses and releases of one key are matched by name.
struct MacroKeyAction
{
    int type = -1;
    QString name;
    int keyCode = -1;
    bool keyPressed = false;
    int delay = -1;
    int coordinateX = -1;
    int coordinateY = -1;
    bool changed = false; // created or edited since the macro was last saved

    // `changed` is only how the page draws the event; it is not part of the macro.
    bool operator==(const MacroKeyAction& other) const
    {
        return type == other.type && name == other.name && keyCode == other.keyCode
               && keyPressed == other.keyPressed && delay == other.delay
               && coordinateX == other.coordinateX && coordinateY == other.coordinateY;
    }
    bool operator!=(const MacroKeyAction& other) const { return !(*this == other); }
};

// The editor of one macro: its events and playback settings, checked against the
// device's macro buffer, with a snapshot of what the device holds for undo.
class MacroModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(bool ignored READ ignored WRITE setIgnored NOTIFY ignoredChanged)
    Q_PROPERTY(int macroPlaybackMode READ macroPlaybackMode WRITE setMacroPlaybackMode NOTIFY macroPlaybackModeChanged)
    Q_PROPERTY(int timesOfCycle READ timesOfCycle WRITE setTimesOfCycle NOTIFY timesOfCycleChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool unsaved READ unsaved WRITE setUnsaved NOTIFY unsavedChanged)
    Q_PROPERTY(int minX READ minX WRITE setMinX NOTIFY minXChanged)
    Q_PROPERTY(int maxX READ maxX WRITE setMaxX NOTIFY maxXChanged)
    Q_PROPERTY(int minY READ minY WRITE setMinY NOTIFY minYChanged)
    Q_PROPERTY(int maxY READ maxY WRITE setMaxY NOTIFY maxYChanged)
    Q_PROPERTY(int maxDelay READ maxDelay WRITE setMaxDelay NOTIFY maxDelayChanged)
public:
    // How long a macro prompt stays up.
    static constexpr int PromptDurationMs = 3000;

    enum EventType {
        KeyboardKey = 0,
        MouseButton = 1,
        Delay = 2,
        PointerMove = 3,
        HorizontalWheel = 4,
        VerticalWheel = 5
    };
    Q_ENUM(EventType)

    enum Roles {
        TypeRole = 0,
        NameRole,
        KeyCodeRole,
        KeyPressedRole,
        DelayRole,
        CoordinateXRole,
        CoordinateYRole,
        ChangedRole
    };
    Q_ENUM(Roles)

    // Every macro takes this much of the buffer before its first event.
    static constexpr int EmptyMacroBytes = 4;

    MacroModel(BaseDevice* device, PromptManager* promptManager, QObject* parent = nullptr);
    ~MacroModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void modifyAtIndex(int type, const QString& name, int keyCode, bool keyPressed, int delay,
                                   int coordinateX, int coordinateY, int index);
    Q_INVOKABLE bool append(int type, const QString& name, int keyCode, bool keyPressed, int delay,
                            int coordinateX, int coordinateY);
    Q_INVOKABLE bool insertAtIndex(int type, const QString& name, int keyCode, bool keyPressed, int delay,
                                   int coordinateX, int coordinateY, int index);
    Q_INVOKABLE void deleteAtIndex(int index);
    Q_INVOKABLE void clearAll();
    Q_INVOKABLE void undo();
    Q_INVOKABLE bool saveMacroList();
    // The two halves of saveMacroList, for a save that writes the device between
    // them: normalise and check the events against the device's buffer (with the
    // prompt on overflow), then, once the device took them, clear the marks.
    bool prepareSave();
    void markSaved();
    Q_INVOKABLE void removeLast4Elements();
    Q_INVOKABLE void filterThenUpdateView();
    Q_INVOKABLE bool pressedAtIndex(int index) const;
    Q_INVOKABLE void setIgnored(bool ignored);
    Q_INVOKABLE void setMacroPlaybackMode(int macroPlaybackMode);
    Q_INVOKABLE void setTimesOfCycle(int timesOfCycle);

    MacroKeyAction getMacroListElement(int index) const;
    int getMatchingIndex(int index) const;
    QVariantList getMacroList() const;
    void setMacroList(const QVector<MacroKeyAction>& list);
    void commitIgnored();
    void commitMacroPlaybackMode();
    void commitTimesOfCycle();
    void commitMacroList();
    int savedMacroPlaybackMode() const;
    int savedTimesOfCycle() const;

    bool ignored() const;
    int macroPlaybackMode() const;
    int timesOfCycle() const;
    int count() const;
    bool unsaved() const;
    void setUnsaved(bool unsaved);
    int minX() const;
    void setMinX(int minX);
    int maxX() const;
    void setMaxX(int maxX);
    int minY() const;
    void setMinY(int minY);
    int maxY() const;
    void setMaxY(int maxY);
    int maxDelay() const;
    void setMaxDelay(int maxDelay);

    // Bytes the events take in the device's macro buffer, and the buffer's size.
    int usedBufferSize() const;
    int maxMacroBufLen() const;
    // What a list of events takes in the device's macro buffer.
    static int bufferSizeOf(const QVector<MacroKeyAction>& list);

signals:
    void ignoredChanged();
    void macroPlaybackModeChanged();
    void timesOfCycleChanged();
    void countChanged();
    void unsavedChanged();
    void minXChanged();
    void maxXChanged();
    void minYChanged();
    void maxYChanged();
    void maxDelayChanged();

private:
    static int eventCost(const MacroKeyAction& action, int position);
    bool isUnsaved() const;
    void recomputeBufferSize();
    void readBufferLimit();
    void filterMacroList();
    bool pairedMode() const;
    void showBufferFullPrompt();
    void updateCount();
    void applyUnsaved(bool unsaved);

    QPointer<BaseDevice> m_device;
    QPointer<PromptManager> m_promptManager;
    QVector<MacroKeyAction> m_macroList;
    bool m_unsaved = false;
    bool m_ignored = false;
    int m_macroPlaybackMode = 1;
    int m_timesOfCycle = 1;
    int m_count = 0;
    int m_usedBufferSize = EmptyMacroBytes;
    int m_maxMacroBufLen = 0;
    QVector<MacroKeyAction> m_savedMacroList;
    bool m_savedIgnored = false;
    int m_savedMacroPlaybackMode = 1;
    int m_savedTimesOfCycle = 1;
    int m_minX = -999;
    int m_maxX = 999;
    int m_minY = -999;
    int m_maxY = 999;
    int m_maxDelay = 30000;
};
