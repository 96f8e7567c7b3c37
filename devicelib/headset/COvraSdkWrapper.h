#pragma once

#include "OvraSdkRecords.h"
#include "ZorviDeviceGlobal.h"

#include <QLibrary>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QVector>

// The one door to the effects interface library "SvOvraSDK.dll" in the
// program's folder: it loads the library at run time, resolves its twelve
// entry points, converts between Qt values and the library's records, and
// hands every block the library returns back to the library's release routine
// exactly once. An operation whose entry point is not available calls nothing
// and reports 1 ("Unknown Error"); otherwise it reports the library's code.
class ZORVIDEVICE_EXPORT COvraSdkWrapper : public QObject
{
    Q_OBJECT
public:
    struct LogSettings
    {
        qint32 value1 = 0;
        QString text;
        qint32 value2 = 0;
        qint32 value3 = 0;
    };
    struct EventSettings
    {
        quint32 value1 = 0;
        quint32 value2 = 0;
    };
    struct Int3Value
    {
        qint32 values[3] = {};
    };
    struct Float3Value
    {
        float values[3] = {};
    };
    struct Int4Value
    {
        quint32 values[4] = {};
    };
    struct FlagIntValue
    {
        bool flag = false;
        qint32 value = 0;
    };
    struct IntFloatValue
    {
        qint32 value = 0;
        float number = 0.0f;
    };
    struct NativeGuid
    {
        quint32 data1;
        quint16 data2;
        quint16 data3;
        quint8 data4[8];
    };

    explicit COvraSdkWrapper(QObject* parent = nullptr);
    ~COvraSdkWrapper() override;

    QString libraryPath() const { return library.fileName(); }
    // Another file in place of the one in the program's folder.
    void setLibraryPath(const QString& path) { library.setFileName(path); }

    int initialize();
    int deinitialize();
    bool unloadLibrary();

    bool getLogSettings(LogSettings& settings, int* error);
    bool setLogSettings(const LogSettings& settings, int* error);
    bool getEventSettings(EventSettings& settings, int* error);
    bool setEventSettings(const EventSettings& settings, int* error);
    int getAudioEndpoints(QList<QUuid>& endpoints);
    bool playAudio(const QUuid& endpoint, const QString& source, int value, bool flag, int* error);
    bool stopAudio(const QUuid& endpoint, int* error);

    bool getStringProperty(const QUuid& endpoint, const QString& key, QString& value, int* error);
    bool getIntProperty(const QUuid& endpoint, const QString& key, int& value, int* error);
    bool getInt3Property(const QUuid& endpoint, const QString& key, Int3Value& value, int* error);
    bool getFloat3Property(const QUuid& endpoint, const QString& key, Float3Value& value, int* error);
    bool getInt4Property(const QUuid& endpoint, const QString& key, Int4Value& value, int* error);
    bool getFlagIntProperty(const QUuid& endpoint, const QString& key, FlagIntValue& value, int* error);

    bool setStringProperty(const QUuid& endpoint, const QString& key, const QString& value, int* error);
    bool setIntProperty(const QUuid& endpoint, const QString& key, int value, int* error);
    bool setInt3Property(const QUuid& endpoint, const QString& key, const Int3Value& value, int* error);
    bool setIntFloatProperty(const QUuid& endpoint, const QString& key, const IntFloatValue& value, int* error);
    bool setFlagIntProperty(const QUuid& endpoint, const QString& key, const FlagIntValue& value, int* error);
    // Type 2 sends the values as int32, type 3 as floats; any other type sends
    // nothing (the library is not called) and answers 5 ("Parameter Error").
    int setListProperty(const QUuid& endpoint, const QString& key, int type, const QVariantList& values);

    bool getIntArrayProperty(const QUuid& endpoint, const QString& key, QVector<int>& values, int* error);
    bool getIntArrayProperty(const QUuid& endpoint, const QString& key, QVector<int>& values, int* error,
                             const QStringList& arguments);
    bool getIntArrayProperty(const QUuid& endpoint, const QString& key, QVector<int>& values, int* error,
                             const QVector<int>& arguments);
    bool getUIntArrayProperty(const QUuid& endpoint, const QString& key, QVector<uint>& values, int* error);
    bool getStringArrayProperty(const QUuid& endpoint, const QString& key, QVector<QString>& values, int* error);
    bool getStringArrayProperty(const QUuid& endpoint, const QString& key, QVector<QString>& values, int* error,
                                const QStringList& arguments);
    bool getPairArrayProperty(const QUuid& endpoint, const QString& key, QVector<QPair<int, QString>>& values,
                              int* error);
    bool getFloatArrayProperty(const QUuid& endpoint, const QString& key, QVector<float>& values, int* error,
                               const QVector<int>& arguments);
    int getVariantProperty(const QUuid& endpoint, const QString& key, int inputType, int* dataType,
                           QVariantList& values);

    int freeData(int type, int count, void* data);

    static QString errorName(int code);
    static OvraSdk::Endpoint toGuid(const QUuid& uuid);
    static QUuid fromGuid(const NativeGuid& guid);
    // A new NUL-terminated UTF-16 copy that the caller frees with delete[];
    // null for an empty text.
    static char16_t* toWideString(const QString& text);

private:
    struct Block
    {
        qint32 type = 0;
        qint32 count = 0;
        void* data = nullptr;
    };
    // Calls SvGetProperty; the returned block is the caller's to release.
    int getProperty(const QUuid& endpoint, const char16_t* key, qint32 inType, qint32 inCount, const void* inBlock,
                    Block* out);
    int readInput(const QUuid& endpoint, const QString& key, const QStringList* texts, const QVector<int>* ints,
                  Block* out);
    void release(const Block& block);
    int setProperty(const QUuid& endpoint, const QString& key, qint32 type, const void* element);
    void clearEntryPoints();

    QLibrary library;
    OvraSdk::InitFn svOvraInit = nullptr;
    OvraSdk::DeinitFn svOvraDeinit = nullptr;
    OvraSdk::GetSettingsFn svGetLogSettings = nullptr;
    OvraSdk::SetSettingsFn svSetLogSettings = nullptr;
    OvraSdk::GetSettingsFn svGetEventSettings = nullptr;
    OvraSdk::SetSettingsFn svSetEventSettings = nullptr;
    OvraSdk::GetAudioEndpointFn svGetAudioEndpoint = nullptr;
    OvraSdk::GetPropertyFn svGetProperty = nullptr;
    OvraSdk::SetPropertyFn svSetProperty = nullptr;
    OvraSdk::StopAudioFn svStopAudio = nullptr;
    OvraSdk::PlayAudioFn svPlayAudio = nullptr;
    OvraSdk::FreeDataFn svFreeData = nullptr;
    bool initialised = false;
};
