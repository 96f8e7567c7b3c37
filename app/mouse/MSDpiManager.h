#pragma once

#include "DpiModel.h"
#include "KeyBoardDataHandler.h"
#include "KeyModel.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

#include <functional>

class BaseDevice;
class ReadDataHandler;
class PromptManager;
struct PageManagerRow;

// Behind a mouse's DPI page ("ms_dpi_manager"): the DPI levels in a list model,
// the values the sliders may take, and the mouse's buttons with their DPI
// functions. Every change goes to the mouse first, written on the request
// worker in order with its requests, and only once the mouse accepted it into
// the models and the mouse's profile; one change at a time, the ones asked
// meanwhile wait and are made in their order on the answer. The page's reads
// go through the data pipeline. Lives on the GUI thread.
//
// Until a read of the mouse's DPI table has succeeded the manager knows no levels
// and refuses every change: a table made up here would be written over the
// mouse's own levels by the next edit.
class MSDpiManager : public QObject
{
    Q_OBJECT
    // Number of the current level, from 1: the level's cell in the page's grid,
    // whose cell 0 is the add button.
    Q_PROPERTY(int gridViewIndex READ gridViewIndex WRITE setGridViewIndex NOTIFY gridViewIndexChanged)
    Q_PROPERTY(DpiModel* dpiModel READ dpiModel NOTIFY dpiModelChanged)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(KeyModel* keyModel READ keyModel NOTIFY keyModelChanged)
    // 0: one value range, 1: two ranges.
    Q_PROPERTY(int type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue NOTIFY minValueChanged)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue NOTIFY maxValueChanged)
    Q_PROPERTY(QVector<int> optionalValueList READ optionalValueList WRITE setOptionalValueList
                   NOTIFY optionalValueListChanged)
    // The same list as a copy for the pages: read as `optionalValueList`, a page
    // reads the whole list from this object again at every element it reads.
    Q_PROPERTY(QVariant optionalValues READ optionalValues NOTIFY optionalValueListChanged)
    Q_PROPERTY(int maxIndex READ maxIndex WRITE setMaxIndex NOTIFY maxIndexChanged)
    Q_PROPERTY(int midIndex READ midIndex WRITE setMidIndex NOTIFY midIndexChanged)
    Q_PROPERTY(QVector<int> scaleIndexList READ scaleIndexList WRITE setScaleIndexList NOTIFY scaleIndexListChanged)
    Q_PROPERTY(bool supDPIXY READ supDPIXY WRITE setSupDPIXY NOTIFY supDPIXYChanged)
    Q_PROPERTY(int curValue READ curValue WRITE setCurValue NOTIFY curValueChanged)
    Q_PROPERTY(int curYValue READ curYValue WRITE setCurYValue NOTIFY curYValueChanged)
    Q_PROPERTY(bool curDpiXYOpen READ curDpiXYOpen WRITE setCurDpiXYOpen NOTIFY curDpiXYOpenChanged)
    Q_PROPERTY(int maximumNum READ maximumNum WRITE setMaximumNum NOTIFY maximumNumChanged)
    // One-shot: when set, the next loadInfo only clears it (the device list sets
    // it when it opens the mouse after a firmware update).
    Q_PROPERTY(bool isFirmUpgrade READ isFirmUpgrade WRITE setIsFirmUpgrade NOTIFY isFirmUpgradeChanged)

public:
    static constexpr int PromptMs = 3000;
    // The level that addDpiInfo appends.
    static constexpr int NewLevelDpi = 800;
    // The value axes of addDpiValue, reduceDpiValue and inputDpiValue.
    enum Axis { BothAxes = 0, XAxis = 1, YAxis = 2 };

    MSDpiManager(BaseDevice* device, PromptManager* prompt, const QString& deviceName, const QString& connectType,
                 QObject* parent = nullptr);
    ~MSDpiManager() override;

    // The program's page-manager row "ms_dpi_manager" for mice.
    static PageManagerRow pageManagerRow();
    // The request worker that writes the mouse; without one (a page made on its
    // own) the mouse is written at once on the calling thread.
    void setWorker(ReadDataHandler* worker);

    Q_INVOKABLE void loadInfo();
    Q_INVOKABLE bool setCurrentDpiLevel(int index);
    Q_INVOKABLE bool deleteDpiInfo(int index);
    Q_INVOKABLE bool addDpiInfo();
    Q_INVOKABLE bool changeDpiXYOpen(int index);
    Q_INVOKABLE bool reduceDpiValue(int type);
    Q_INVOKABLE bool addDpiValue(int type);
    Q_INVOKABLE bool inputDpiValue(int type, int value);

    int gridViewIndex() const;
    void setGridViewIndex(int value);
    DpiModel* dpiModel() const;
    QString deviceName() const;
    void setDeviceName(const QString& value);
    KeyModel* keyModel() const;
    int type() const;
    void setType(int value);
    int minValue() const;
    void setMinValue(int value);
    int maxValue() const;
    void setMaxValue(int value);
    QVector<int> optionalValueList() const;
    QVariant optionalValues() const;
    void setOptionalValueList(const QVector<int>& value);
    int maxIndex() const;
    void setMaxIndex(int value);
    int midIndex() const;
    void setMidIndex(int value);
    QVector<int> scaleIndexList() const;
    void setScaleIndexList(const QVector<int>& value);
    bool supDPIXY() const;
    void setSupDPIXY(bool value);
    int curValue() const;
    void setCurValue(int value);
    int curYValue() const;
    void setCurYValue(int value);
    bool curDpiXYOpen() const;
    void setCurDpiXYOpen(bool value);
    int maximumNum() const;
    void setMaximumNum(int value);
    bool isFirmUpgrade() const;
    void setIsFirmUpgrade(bool value);

public slots:
    void slot_curDPIInfoListChanged(QVariantMap map);
    void slot_KeyInfoListChanged(QVariantMap map);
    void slot_DPIKeyInfoListChanged(QVariantMap map);
    void slot_CustomChange(QVariantMap customData);
    void slot_DPICurLevelInfoChanged(QVariantMap map);

signals:
    void gridViewIndexChanged();
    void dpiModelChanged();
    void deviceNameChanged();
    void keyModelChanged();
    void typeChanged();
    void minValueChanged();
    void maxValueChanged();
    void optionalValueListChanged();
    void maxIndexChanged();
    void midIndexChanged();
    void scaleIndexListChanged();
    void supDPIXYChanged();
    void curValueChanged();
    void curYValueChanged();
    void curDpiXYOpenChanged();
    void maximumNumChanged();
    void isFirmUpgradeChanged();

    // Read requests, answered by the pipeline's result signals.
    void sigGetDPIInfoChanged();
    void sigGetDPIKeyInfoList(QVariantList list, int layerID);
    void sigGetDPICurLevelInfo();
    void sig_getKeyInfoList(QVariantList list, int layerID);

private:
    // False, with a prompt, while no read of the table has succeeded.
    bool levelsKnown(const char* operation);
    void refreshCurrentValues(int row);
    void loadKeyLayout();
    void markDpiKeys(const QVariantMap& answer, bool dpiEntriesOnly);
    // The table map of the levels in rows 1 to n of `rows` (row 0 is the add
    // button's placeholder) with this current level.
    static QVariantMap tableMap(const QVector<DpiInfo>& rows, int currentLevel);
    // A change asked while another is on its way waits for its answer; true
    // when `again` waits (and is made then).
    bool waitsForTheWrite(std::function<void()> again);
    // `exchange` on the request worker with the mouse; `then` with what the
    // mouse answered, on this thread; then the next waiting change.
    void writeThen(std::function<bool(BaseDevice*)> exchange, std::function<void(bool)> then);
    void writeTable(const QVariantMap& table, std::function<void(bool)> then);
    bool applyLevelValues(int row, int x, int y);
    ReadDataHandler* m_worker = nullptr;
    bool m_writing = false;
    QList<std::function<void()>> m_waitingChanges;
    // Writes the table; once the mouse took it, `rows` become the level list and
    // the table goes into the profile. `failure` is the prompt otherwise.
    void replaceLevels(const QVector<DpiInfo>& rows, const QVariantMap& table, const char* failure);
    // The plus (up) and minus buttons of an axis.
    bool stepValue(int type, bool up);
    void save(const QString& key, const QVariantMap& data);
    // The profile's levels with their independent X/Y flags ("DPIListX",
    // "DPIListY", "DPIXYOpen"); empty when this mouse's profile holds none.
    QVariantMap savedLevels() const;
    void prompt(const QString& state, const char* text);

    QPointer<BaseDevice> m_device;
    QPointer<PromptManager> m_prompt;
    QString m_connectType;
    QHash<QString, KeyCodeInfo> m_keyCodeTable;
    DpiModel* m_dpiModel = nullptr;
    KeyModel* m_keyModel = nullptr;
    bool m_levelsRead = false;

    int m_gridViewIndex = 0;
    QString m_deviceName;
    int m_type = 0;
    int m_minValue = 0;
    int m_maxValue = 0;
    QVector<int> m_optionalValueList;
    int m_maxIndex = 0;
    int m_midIndex = 0;
    QVector<int> m_scaleIndexList;
    bool m_supDPIXY = false;
    int m_curValue = 0;
    int m_curYValue = 0;
    bool m_curDpiXYOpen = false;
    int m_maximumNum = 0;
    bool m_isFirmUpgrade = false;
};
