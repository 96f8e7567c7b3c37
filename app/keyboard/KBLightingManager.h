#pragma once

#include "LightModeModel.h"
#include "PageWriteChain.h"
#include "LightModeTable.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QSet>
#include <QVector>

class BaseDevice;
class KBServiceManager;
class PromptManager;
class ReadDataHandler;
struct PageManagerRow;

// A dynamic light mode of the zone on show, as the keyboard reports it.
struct DynamicLightRecord
{
    int id = -1;
    QString name;
    int brightness = 0;
    int speed = 0;
    int colorType = 0;
    int r = 0;
    int g = 0;
    int b = 0;
};

// A custom light mode of the keyboard: a solid one (1) or a gradient (2 up/down,
// 3 left/right) between a start and an end colour.
struct CustomLightRecord
{
    int id = -1;
    QString name;
    int type = 1;
    int brightness = 0;
    int startR = 0;
    int startG = 0;
    int startB = 0;
    int endR = 0;
    int endG = 0;
    int endB = 0;
};

// The manager of a keyboard's lighting page ("kb_lighting_manager"): the list of
// light modes (an add cell, the keyboard's dynamic effects, its custom modes),
// the settings of the mode on show, the light zones of the model (key backlight
// "UnderShaft", "SideLights", "RgbIndicator"), the backlight switch and the side,
// charge and atmosphere lights. It reads through the request worker in a chain
// (dynamic list, custom list, current mode, fixed custom count, backlight switch),
// writes straight to the keyboard, keeps what the keyboard accepted in the
// keyboard profile and previews each mode on the keyboard picture.
class KBLightingManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(LightModeModel* lightModeModel READ lightModeModel NOTIFY lightModeModelChanged)
    Q_PROPERTY(LightModeModel* sideLightModeModel READ sideLightModeModel NOTIFY sideLightModeModelChanged)
    Q_PROPERTY(int type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(QStringList submoduleNameList READ submoduleNameList WRITE setSubmoduleNameList NOTIFY
                   submoduleNameListChanged)
    Q_PROPERTY(QString moduleName READ moduleName WRITE setModuleName NOTIFY moduleNameChanged)
    Q_PROPERTY(bool hasSpeed READ hasSpeed WRITE setHasSpeed NOTIFY hasSpeedChanged)
    Q_PROPERTY(bool hasBrightness READ hasBrightness WRITE setHasBrightness NOTIFY hasBrightnessChanged)
    Q_PROPERTY(bool hasChangeableColor READ hasChangeableColor WRITE setHasChangeableColor NOTIFY
                   hasChangeableColorChanged)
    Q_PROPERTY(int brightness READ brightness WRITE setBrightness NOTIFY brightnessChanged)
    Q_PROPERTY(int speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(int colorType READ colorType WRITE setColorType NOTIFY colorTypeChanged)
    Q_PROPERTY(QString monochromeColor READ monochromeColor WRITE setMonochromeColor NOTIFY monochromeColorChanged)
    Q_PROPERTY(int gradientType READ gradientType WRITE setGradientType NOTIFY gradientTypeChanged)
    Q_PROPERTY(bool endColorDefined READ endColorDefined WRITE setEndColorDefined NOTIFY endColorDefinedChanged)
    Q_PROPERTY(QString startColor READ startColor WRITE setStartColor NOTIFY startColorChanged)
    Q_PROPERTY(QString endColor READ endColor WRITE setEndColor NOTIFY endColorChanged)
    Q_PROPERTY(QString latestColor READ latestColor WRITE setLatestColor NOTIFY latestColorChanged)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
    Q_PROPERTY(int countOfNonDeletableElements READ countOfNonDeletableElements WRITE
                   setCountOfNonDeletableElements NOTIFY countOfNonDeletableElementsChanged)
    Q_PROPERTY(bool endColorSet READ endColorSet WRITE setEndColorSet NOTIFY endColorSetChanged)
    Q_PROPERTY(int chargeLight READ chargeLight WRITE setChargeLight NOTIFY chargeLightChanged)
    Q_PROPERTY(int atmosphereLight READ atmosphereLight WRITE setAtmosphereLight NOTIFY atmosphereLightChanged)
    Q_PROPERTY(int sideLight READ sideLight WRITE setSideLight NOTIFY sideLightChanged)
    Q_PROPERTY(bool isFirmUpgrade READ isFirmUpgrade WRITE setIsFirmUpgrade NOTIFY isFirmUpgradeChanged)
    Q_PROPERTY(bool backlightSwitch READ backlightSwitch WRITE setBacklightSwitch NOTIFY backlightSwitchChanged)

public:
    static constexpr int PromptMs = 3000;
    static constexpr const char* TrContext = "KBLightingManager";

    KBLightingManager(KBServiceManager* service, BaseDevice* device, PromptManager* prompt, QString deviceName,
                      QObject* parent = nullptr);
    ~KBLightingManager() override;

    // The row "kb_lighting_manager" of the program's page managers.
    static PageManagerRow pageManagerRow();
    // The request worker on which the page writes the keyboard.
    void setWorker(ReadDataHandler* worker);
    // "#RRGGBB", upper case.
    static QString colorString(int r, int g, int b);

    LightModeModel* lightModeModel() const { return m_lightModeModel; }
    LightModeModel* sideLightModeModel() const { return m_sideLightModeModel; }
    int type() const { return m_type; }
    QStringList submoduleNameList() const { return m_submoduleNameList; }
    QString moduleName() const { return m_moduleName; }
    bool hasSpeed() const { return m_hasSpeed; }
    bool hasBrightness() const { return m_hasBrightness; }
    bool hasChangeableColor() const { return m_hasChangeableColor; }
    int brightness() const { return m_brightness; }
    int speed() const { return m_speed; }
    int colorType() const { return m_colorType; }
    QString monochromeColor() const { return m_monochromeColor; }
    int gradientType() const { return m_gradientType; }
    bool endColorDefined() const { return m_endColorDefined; }
    QString startColor() const { return m_startColor; }
    QString endColor() const { return m_endColor; }
    QString latestColor() const { return m_latestColor; }
    Q_INVOKABLE int index() const { return m_index; }
    int countOfNonDeletableElements() const { return m_countOfNonDeletableElements; }
    bool endColorSet() const { return m_endColorSet; }
    int chargeLight() const { return m_chargeLight; }
    int atmosphereLight() const { return m_atmosphereLight; }
    int sideLight() const { return m_sideLight; }
    bool isFirmUpgrade() const { return m_isFirmUpgrade; }
    bool backlightSwitch() const { return m_backlightSwitch; }
    int currentModeId() const { return m_currentModeId; }
    QVector<DynamicLightRecord> dynamicRecords() const { return m_dynamicRecords; }
    QVector<CustomLightRecord> customRecords() const { return m_customRecords; }

    void setType(int type);
    void setSubmoduleNameList(const QStringList& list);
    Q_INVOKABLE void setModuleName(QString newModuleName);
    void setHasSpeed(bool on);
    void setHasBrightness(bool on);
    void setHasChangeableColor(bool on);
    Q_INVOKABLE void setBrightness(int brightness);
    Q_INVOKABLE void setSpeed(int speed);
    Q_INVOKABLE void setColorType(int colorType);
    Q_INVOKABLE void setMonochromeColor(QString color);
    Q_INVOKABLE void setGradientType(int gradientType);
    Q_INVOKABLE void setEndColorDefined(bool defined);
    Q_INVOKABLE void setStartColor(QString color);
    Q_INVOKABLE void setEndColor(QString color);
    Q_INVOKABLE void setLatestColor(QString color);
    void setIndex(int index);
    void setCountOfNonDeletableElements(int count);
    Q_INVOKABLE void setEndColorSet(bool set);
    void setChargeLight(int on);
    void setAtmosphereLight(int on);
    Q_INVOKABLE void setSideLight(int on);
    void setIsFirmUpgrade(bool on);
    void setBacklightSwitch(bool on);

    Q_INVOKABLE void setKeyboardTopItem(int pageIndex, QQuickItem* parent);
    Q_INVOKABLE void loadInfo(int pageIndex);
    Q_INVOKABLE void setCurrentLightMode(int currentIndex, bool flag = true);
    Q_INVOKABLE bool saveLightMode();
    Q_INVOKABLE void writeBacklightSwitch();

    // Custom modes (KBLightingManagerCustom.cpp).
    Q_INVOKABLE bool isInvalidString(QString string);
    Q_INVOKABLE bool addCustomLightMode(QString name, int type);
    Q_INVOKABLE void deleteCustomLightMode(int index);
    Q_INVOKABLE void setLightingMatrix();

    // Side, charge and atmosphere lights (KBLightingManagerSide.cpp).
    Q_INVOKABLE void setSideCurrentLightMode(int currentIndex, bool flag = true);
    Q_INVOKABLE bool saveSideLightMode();
    Q_INVOKABLE bool setSideLightSwitch(int value);
    Q_INVOKABLE void initChargeDynamicLightMode();
    Q_INVOKABLE void initAtmosphereDynamicLightMode();
    Q_INVOKABLE bool saveChargeLightMode();
    Q_INVOKABLE bool saveAtmosphereLightMode();

public slots:
    void onDynamicLightList(QVariantMap retMap);
    void onFixedLightList(QVariantMap retMap);
    void onCurLightModel(QVariantMap retMap);
    void onGetFixedCustomLightNum(int num);
    void onGetBacklightSwitch(QVariantMap retMap);
    void onDeviceKeyClicked(QQuickItem* item);

signals:
    void lightModeModelChanged();
    void sideLightModeModelChanged();
    void typeChanged();
    void submoduleNameListChanged();
    void moduleNameChanged();
    void hasSpeedChanged();
    void hasBrightnessChanged();
    void hasChangeableColorChanged();
    void brightnessChanged();
    void speedChanged();
    void colorTypeChanged();
    void monochromeColorChanged();
    void gradientTypeChanged();
    void endColorDefinedChanged();
    void startColorChanged();
    void endColorChanged();
    void latestColorChanged();
    void indexChanged();
    void countOfNonDeletableElementsChanged();
    void endColorSetChanged();
    void chargeLightChanged();
    void atmosphereLightChanged();
    void sideLightChanged();
    void isFirmUpgradeChanged();
    void backlightSwitchChanged();

    void emitGetDynamicLightList();
    void emitGetFixedLightList();
    void emitGetCurLightModel();
    void emitGetFixedCustomLightNum();
    void emitGetBacklightSwitch();

private:
    // The mode of the list row `currentIndex` on the page, as the keyboard shows it.
    void showLightMode(int currentIndex);
    void loadLightModeConfig();
    void rebuildLightModeModel();
    // Adds the ids of the custom modes the profile marks as the user's.
    void takeAddedModesFromProfile();
    void rebuildSideLightModeModel();
    void showCustomMode(int currentIndex);
    bool saveCustomMode();
    void paintCustomPreview(const CustomLightRecord& record);
    void paintDynamicPreview(const DynamicLightRecord& record);
    void showDynamicRecord(const DynamicLightRecord& record);
    void showSideRecord(const DynamicLightRecord& record);
    // Brightness, speed, colour type and colour of a record on show; its colour string.
    QString showRecordSettings(const DynamicLightRecord& record);
    // The settings on show into a record, once the keyboard took them.
    void keepSettings(DynamicLightRecord& record) const;
    bool indicatorSaved(bool ok, const QString& failure);
    int findFreeCustomId(int maxCount) const;
    void loadKeyLightingColors(int id);
    void loadSideLightList();
    void loadCurSideLightMode();
    void loadSideLightSwitch();
    bool showOneColourLight(const QVariantMap& result, const QString& failure, bool hasSpeed);
    QVariantMap indicatorMap() const;
    static DynamicLightRecord dynamicRecord(const QVariantMap& entry, int id, const QString& name);
    void prompt(const QString& state, const QString& text) const;
    void save(const QString& key, const QVariantMap& map) const;
    static QColor parse(const QString& color);

    QPointer<KBServiceManager> m_service;
    QPointer<BaseDevice> m_device;
    QPointer<PromptManager> m_prompt;
    PageWriteChain m_writes{this};
    QString m_deviceName;
    int m_deviceType = 0;
    QPointer<LightModeModel> m_lightModeModel;
    QPointer<LightModeModel> m_sideLightModeModel;
    LightModeTable::Table m_lightModeTable;
    LightModeTable::Table m_sideLightModeTable;
    QVector<DynamicLightRecord> m_dynamicRecords;
    QVector<CustomLightRecord> m_customRecords;
    // The custom modes the user added, in this run or (marked in the profile)
    // before: never among the keyboard's fixed ones, however many it reports.
    QSet<int> m_addedCustomIds;
    QVariantList m_keyLayout;
    int m_currentModeId = -1;
    // The charge or atmosphere light's settings as the indicator last reported or took them.
    DynamicLightRecord m_indicatorRecord;
    QMetaObject::Connection m_statusLight;

    int m_type = 1;
    QStringList m_submoduleNameList;
    QString m_moduleName;
    bool m_hasSpeed = true;
    bool m_hasBrightness = true;
    bool m_hasChangeableColor = true;
    int m_brightness = 0;
    int m_speed = 0;
    int m_colorType = 0;
    QString m_monochromeColor;
    int m_gradientType = 1;
    bool m_endColorDefined = true;
    QString m_startColor;
    QString m_endColor;
    QString m_latestColor;
    int m_index = 0;
    int m_countOfNonDeletableElements = 0;
    bool m_endColorSet = false;
    int m_chargeLight = 0;
    int m_atmosphereLight = 0;
    int m_sideLight = 1;
    bool m_isFirmUpgrade = false;
    bool m_backlightSwitch = true;
};
