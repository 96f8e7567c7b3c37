/*
 * Loads SvOvraSDK.dll from the application's folder, resolves its entry points by name and
 * translates between Qt values and the C blocks it exchanges. initialize has to succeed before the
 * library can be used; where an entry point is null, the settings, audio and property methods
 * report NotAvailable. Reads receive a type, a count and a data pointer, copy the values into Qt
 * types and then give the block back through svFreeData. Writes pass pointers to temporaries that
 * live until the call returns. Property reads share getProperty, mostly by way of readInput and
 * two macros that form whole method bodies.
 */
#include "COvraSdkWrapper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The wrapper's own code for a library that did not load or an entry point that is null; errorName
// shows this number as "Unknown Error".
constexpr int NotAvailable = 1;
// Returned by setListProperty without calling the library; errorName shows it as "Parameter
// Error".
constexpr int ParameterError = 5;

// Callers may pass null when they have no use for the code.
void setError(int* error, int code)
{
    if (error)
        *error = code;
}

// Copies up to the terminating zero, so the result stays valid after the block holding the text is
// released. A null pointer reads as an empty text.
QString textOf(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// The key copy of one call, released when the call returns.
struct WideText
{
    explicit WideText(const QString& text) : data(COvraSdkWrapper::toWideString(text)) {}
    ~WideText() { delete[] data; }
    WideText(const WideText&) = delete;
    WideText& operator=(const WideText&) = delete;
    char16_t* data;
};

// The texts of an argument list, released together.
struct WideTexts
{
    explicit WideTexts(const QStringList& texts)
    {
        for (const QString& text : texts) {
            owned.emplace_back(COvraSdkWrapper::toWideString(text));
            pointers.push_back(owned.back().get());
        }
    }
    std::vector<std::unique_ptr<char16_t[]>> owned;
    std::vector<const char16_t*> pointers;
};

} // namespace

// Only the path is set here. A missing file gives a warning, and the failure itself shows when
// initialize tries to load the library.
COvraSdkWrapper::COvraSdkWrapper(QObject* parent)
    : QObject(parent)
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("SvOvraSDK.dll"));
    qDebug() << "Trying to load SvOvraSDK.dll from:" << path;
    if (!QFile::exists(path))
        qWarning().noquote() << "❌ SvOvraSDK.dll not found!";
    library.setFileName(path);
}

COvraSdkWrapper::~COvraSdkWrapper()
{
    // After deinitialize or unloadLibrary the pointer is null, so svOvraDeinit is not called into
    // an unloaded library.
    if (initialised && svOvraDeinit) {
        svOvraDeinit();
        // Unloading comes after svOvraDeinit, whose code lies in the library.
        library.unload();
        clearEntryPoints();
    }
    initialised = false;
}

// Once the library is unloaded its addresses are invalid; nulling them lets the guards in the
// other methods answer NotAvailable instead of jumping there.
void COvraSdkWrapper::clearEntryPoints()
{
    svOvraInit = nullptr;
    svOvraDeinit = nullptr;
    svGetLogSettings = nullptr;
    svSetLogSettings = nullptr;
    svGetEventSettings = nullptr;
    svSetEventSettings = nullptr;
    svGetAudioEndpoint = nullptr;
    svGetProperty = nullptr;
    svSetProperty = nullptr;
    svStopAudio = nullptr;
    svPlayAudio = nullptr;
    svFreeData = nullptr;
}

// Loads, resolves, then starts the library. NotAvailable means that loading or resolving failed;
// otherwise the result is the code from svOvraInit, 0 for success.
int COvraSdkWrapper::initialize()
{
    if (!library.load()) {
        qWarning() << "Failed to load SvOvraSDK.dll:" << library.errorString();
        return NotAvailable;
    }
    qDebug().noquote() << "✅ SvOvraSDK.dll loaded successfully";
    // The slot's type is deduced from the member passed in, so each address is cast to exactly
    // that member's function type.
    const auto resolve = [this](const char* name, auto& slot) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library.resolve(name));
        if (!slot)
            qWarning().noquote() << "Resolve failed:" << name;
        return slot != nullptr;
    };
    // The chain stops at the first name that does not resolve, so the log names that one alone.
    if (!resolve("SvOvraInit", svOvraInit) || !resolve("SvOvraDeinit", svOvraDeinit)
        || !resolve("SvGetLogSettings", svGetLogSettings) || !resolve("SvSetLogSettings", svSetLogSettings)
        || !resolve("SvGetEventSettings", svGetEventSettings) || !resolve("SvSetEventSettings", svSetEventSettings)
        || !resolve("SvGetAudioEndpoint", svGetAudioEndpoint) || !resolve("SvGetProperty", svGetProperty)
        || !resolve("SvSetProperty", svSetProperty) || !resolve("SvStopAudio", svStopAudio)
        || !resolve("SvPlayAudio", svPlayAudio) || !resolve("SvFreeData", svFreeData))
        return NotAvailable;
    // Set before svOvraInit runs, so the destructor calls svOvraDeinit whatever code the start
    // returns.
    initialised = true;
    return svOvraInit();
}

// The entry point is the guard, so a second call finds it null and returns NotAvailable. The code
// is saved first because the pointers are cleared before returning.
int COvraSdkWrapper::deinitialize()
{
    if (!svOvraDeinit)
        return NotAvailable;
    const int code = svOvraDeinit();
    library.unload();
    clearEntryPoints();
    initialised = false;
    return code;
}

// Unloads without calling svOvraDeinit; deinitialize is the method that does both. The entry
// points are cleared whatever unload returns.
bool COvraSdkWrapper::unloadLibrary()
{
    const bool unloaded = library.unload();
    clearEntryPoints();
    return unloaded;
}

// Gives a block back with the type and count the library reported for it, so neither may be
// changed between the read and this call. A null block is ignored.
void COvraSdkWrapper::release(const Block& block)
{
    if (block.data && svFreeData)
        svFreeData(block.type, block.count, block.data);
}

// The counterpart of release for callers that hold the three values themselves. With nothing to
// free, or no library, the result is 0, the success code.
int COvraSdkWrapper::freeData(int type, int count, void* data)
{
    if (!data || !svFreeData)
        return 0;
    return svFreeData(type, count, data);
}

bool COvraSdkWrapper::getLogSettings(LogSettings& settings, int* error)
{
    settings.text.clear();
    settings.value2 = 0;
    settings.value3 = 0;
    if (!svGetLogSettings) {
        setError(error, NotAvailable);
        return false;
    }
    Block block;
    const int code = svGetLogSettings(&block.type, &block.count, &block.data);
    setError(error, code);
    // A zero code without data also returns false, so `error` can hold 0 although the read failed.
    if (code != 0 || !block.data)
        return false;
    // A block with no record still counts as success and leaves the text empty.
    if (block.count >= 1) {
        const auto* record = static_cast<const OvraSdk::LogSettingsRecord*>(block.data);
        settings.value1 = record->value1;
        settings.text = textOf(record->text);
        settings.value2 = record->value2;
        settings.value3 = record->value3;
    }
    // Comes last because the record and its text lie inside the block; textOf has copied the text
    // by now.
    release(block);
    return true;
}

bool COvraSdkWrapper::setLogSettings(const LogSettings& settings, int* error)
{
    if (!svSetLogSettings) {
        setError(error, NotAvailable);
        return false;
    }
    const WideText text(settings.text);
    // The record borrows the pointer held by `text`, which lives until the method returns. An
    // empty text goes out as a null pointer.
    const OvraSdk::LogSettingsRecord record{settings.value1, text.data, settings.value2, settings.value3};
    const int code = svSetLogSettings(OvraSdk::TypeTextOrEndpoint, 1, &record);
    setError(error, code);
    return code == 0;
}

bool COvraSdkWrapper::getEventSettings(EventSettings& settings, int* error)
{
    // Starting from defaults means that a failed read or a block without a record leaves no old
    // values behind.
    settings = EventSettings();
    if (!svGetEventSettings) {
        setError(error, NotAvailable);
        return false;
    }
    Block block;
    const int code = svGetEventSettings(&block.type, &block.count, &block.data);
    setError(error, code);
    if (code != 0 || !block.data)
        return false;
    if (block.count >= 1) {
        const auto* record = static_cast<const OvraSdk::EventSettingsRecord*>(block.data);
        settings.value1 = record->value1;
        settings.value2 = record->value2;
    }
    release(block);
    return true;
}

bool COvraSdkWrapper::setEventSettings(const EventSettings& settings, int* error)
{
    if (!svSetEventSettings) {
        setError(error, NotAvailable);
        return false;
    }
    const OvraSdk::EventSettingsRecord record{settings.value1, settings.value2};
    // The log settings record and text properties use this same type number, so the number alone
    // does not tell the layout of the element.
    const int code = svSetEventSettings(OvraSdk::TypeTextOrEndpoint, 1, &record);
    setError(error, code);
    return code == 0;
}

// Returns the library's code directly. The caller's list is replaced only when a block of the
// expected type arrives; after an error, a null block or another type it keeps its old content,
// the last two even with code 0.
int COvraSdkWrapper::getAudioEndpoints(QList<QUuid>& endpoints)
{
    if (!svGetAudioEndpoint)
        return NotAvailable;
    Block block;
    const int code = svGetAudioEndpoint(&block.type, &block.count, &block.data);
    if (code != 0 || !block.data)
        return code;
    if (block.type == OvraSdk::TypeTextOrEndpoint) {
        endpoints.clear();
        const auto* ids = static_cast<const OvraSdk::Endpoint*>(block.data);
        // The 16 bytes are taken in RFC 4122 order, the order toGuid writes, so an endpoint listed
        // here comes back unchanged when passed to playAudio or a property call.
        for (int i = 0; i < block.count; ++i)
            endpoints.append(QUuid::fromRfc4122(QByteArray(reinterpret_cast<const char*>(ids[i].bytes), 16)));
    } else {
        qWarning() << "Unexpected data type returned by SvGetAudioEndpoint:" << block.type;
    }
    // Reached for an unexpected type as well, so that block is given back too.
    release(block);
    return code;
}

bool COvraSdkWrapper::playAudio(const QUuid& endpoint, const QString& source, int value, bool flag, int* error)
{
    if (!svPlayAudio) {
        setError(error, NotAvailable);
        return false;
    }
    const OvraSdk::Endpoint id = toGuid(endpoint);
    const WideText text(source);
    // The flag crosses as the integer 1 or 0, and an empty source as a null pointer.
    const int code = svPlayAudio(&id, text.data, value, flag ? 1 : 0);
    setError(error, code);
    return code == 0;
}

bool COvraSdkWrapper::stopAudio(const QUuid& endpoint, int* error)
{
    if (!svStopAudio) {
        setError(error, NotAvailable);
        return false;
    }
    const OvraSdk::Endpoint id = toGuid(endpoint);
    const int code = svStopAudio(&id);
    setError(error, code);
    return code == 0;
}

// Does not test svGetProperty, so callers must do so first. The block placed in `out` belongs to
// the library, and the caller has to release it once the values are copied.
int COvraSdkWrapper::getProperty(const QUuid& endpoint, const char16_t* key, qint32 inType, qint32 inCount,
                                 const void* inBlock, Block* out)
{
    const OvraSdk::Endpoint id = toGuid(endpoint);
    return svGetProperty(&id, key, inType, inCount, inBlock, &out->type, &out->count, &out->data);
}

// Picks the input sent along with the key: texts if given, else integers, else none. The arguments
// {3, 7} go out as TypeInt with count 2 and a pointer to the two numbers. The key and argument
// copies are locals that outlive the call in the return statement, which is as long as their
// pointers are needed.
int COvraSdkWrapper::readInput(const QUuid& endpoint, const QString& key, const QStringList* texts,
                               const QVector<int>* ints, Block* out)
{
    const WideText wideKey(key);
    if (texts) {
        const WideTexts arguments(*texts);
        // An empty list keeps its type but is sent as count 0 with a null pointer.
        return getProperty(endpoint, wideKey.data, OvraSdk::TypeTextOrEndpoint, qint32(arguments.pointers.size()),
                           arguments.pointers.empty() ? nullptr : arguments.pointers.data(), out);
    }
    if (ints) {
        return getProperty(endpoint, wideKey.data, OvraSdk::TypeInt, qint32(ints->size()),
                           ints->isEmpty() ? nullptr : ints->constData(), out);
    }
    return getProperty(endpoint, wideKey.data, OvraSdk::TypeNone, 0, nullptr, out);
}

// The single-value reads: `take` copies the first element(s) of a block with a
// non-zero count.
#define SINGLE_READ(onMissing, onEmpty, emptyResult, take)                                 \
    if (!svGetProperty) {                                                                  \
        setError(error, NotAvailable);                                                     \
        onMissing;                                                                         \
        return false;                                                                      \
    }                                                                                      \
    Block block;                                                                           \
    const int code = readInput(endpoint, key, nullptr, nullptr, &block);                   \
    setError(error, code);                                                                 \
    if (code == 0 && block.data && block.count != 0) {                                     \
        take;                                                                              \
        release(block);                                                                    \
        return true;                                                                       \
    }                                                                                      \
    if (code == 0)                                                                         \
        release(block);                                                                    \
    onEmpty;                                                                               \
    return emptyResult;

bool COvraSdkWrapper::getStringProperty(const QUuid& endpoint, const QString& key, QString& value, int* error)
{
    // The block is an array of text pointers, of which the first is copied. A zero code without an
    // element still returns true with an empty text; an error returns false and clears the value
    // too.
    SINGLE_READ(value.clear(), value.clear(), code == 0,
                value = textOf(static_cast<const char16_t* const*>(block.data)[0]))
}

bool COvraSdkWrapper::getIntProperty(const QUuid& endpoint, const QString& key, int& value, int* error)
{
    // A true result with 0 can mean a stored 0 or an empty block, as both leave code 0.
    SINGLE_READ(value = 0, value = 0, code == 0, value = static_cast<const qint32*>(block.data)[0])
}

bool COvraSdkWrapper::getInt3Property(const QUuid& endpoint, const QString& key, Int3Value& value, int* error)
{
    // One element is the whole triple, so count 1 covers three numbers. An empty block returns
    // false and leaves `value` untouched, even when `error` is 0.
    SINGLE_READ((void)0, (void)0, false, std::memcpy(value.values, block.data, sizeof value.values))
}

bool COvraSdkWrapper::getFloat3Property(const QUuid& endpoint, const QString& key, Float3Value& value, int* error)
{
    // The bytes are copied as they are, without conversion, so the array must match the layout of
    // the library's element.
    SINGLE_READ((void)0, (void)0, false, std::memcpy(value.values, block.data, sizeof value.values))
}

bool COvraSdkWrapper::getInt4Property(const QUuid& endpoint, const QString& key, Int4Value& value, int* error)
{
    // Like the triple reads, this fails on an empty block and then keeps the caller's value.
    SINGLE_READ((void)0, (void)0, false, std::memcpy(value.values, block.data, sizeof value.values))
}

bool COvraSdkWrapper::getFlagIntProperty(const QUuid& endpoint, const QString& key, FlagIntValue& value, int* error)
{
    // The element is two 32-bit words: {1, 40} gives flag true and value 40, and a non-zero first
    // word of another value is true as well. Braces do not shield commas from the preprocessor, so
    // a comma in this block must stand inside parentheses.
    SINGLE_READ((void)0, (void)0, false, {
        const auto* words = static_cast<const qint32*>(block.data);
        value.flag = words[0] != 0;
        value.value = words[1];
    })
}

#undef SINGLE_READ

// Sends exactly one element, whose layout must be the one `type` stands for. svSetProperty is not
// tested here; the setters calling this do it first.
int COvraSdkWrapper::setProperty(const QUuid& endpoint, const QString& key, qint32 type, const void* element)
{
    const OvraSdk::Endpoint id = toGuid(endpoint);
    const WideText wideKey(key);
    return svSetProperty(&id, wideKey.data, type, 1, element);
}

bool COvraSdkWrapper::setStringProperty(const QUuid& endpoint, const QString& key, const QString& value, int* error)
{
    if (!svSetProperty) {
        setError(error, NotAvailable);
        return false;
    }
    const WideText text(value);
    // A text element is a pointer to the text, so the library gets the address of this one-entry
    // array, the same shape getStringProperty reads.
    const char16_t* element[1] = {text.data};
    const int code = setProperty(endpoint, key, OvraSdk::TypeTextOrEndpoint, element);
    setError(error, code);
    return code == 0;
}

bool COvraSdkWrapper::setIntProperty(const QUuid& endpoint, const QString& key, int value, int* error)
{
    if (!svSetProperty) {
        setError(error, NotAvailable);
        return false;
    }
    // A local of fixed 32-bit width gives the library an address to read from, valid until the
    // method returns.
    const qint32 element = value;
    const int code = setProperty(endpoint, key, OvraSdk::TypeInt, &element);
    setError(error, code);
    return code == 0;
}

bool COvraSdkWrapper::setInt3Property(const QUuid& endpoint, const QString& key, const Int3Value& value, int* error)
{
    if (!svSetProperty) {
        setError(error, NotAvailable);
        return false;
    }
    // The three numbers form one element, which is why setProperty's count of 1 holds here.
    const int code = setProperty(endpoint, key, OvraSdk::TypeInt3, value.values);
    setError(error, code);
    return code == 0;
}

bool COvraSdkWrapper::setIntFloatProperty(const QUuid& endpoint, const QString& key, const IntFloatValue& value,
                                          int* error)
{
    if (!svSetProperty) {
        setError(error, NotAvailable);
        return false;
    }
    // The integer and the float travel together as one record, so they arrive in a single call.
    const OvraSdk::IntFloatRecord element{value.value, value.number};
    const int code = setProperty(endpoint, key, OvraSdk::TypeIntFloat, &element);
    setError(error, code);
    return code == 0;
}

bool COvraSdkWrapper::setFlagIntProperty(const QUuid& endpoint, const QString& key, const FlagIntValue& value,
                                         int* error)
{
    if (!svSetProperty) {
        setError(error, NotAvailable);
        return false;
    }
    // The flag is written as 1 or 0, the mirror of getFlagIntProperty, which takes non-zero as
    // true.
    const OvraSdk::FlagIntRecord element{value.flag ? 1 : 0, value.value};
    const int code = setProperty(endpoint, key, OvraSdk::TypeFlagInt, &element);
    setError(error, code);
    return code == 0;
}

// Sends a list of integers or floats in one call and returns the library's code. The values 1, 2
// and 5 with TypeInt go out as count 3 and a pointer to three 32-bit integers.
int COvraSdkWrapper::setListProperty(const QUuid& endpoint, const QString& key, int type, const QVariantList& values)
{
    if (!svSetProperty)
        return NotAvailable;
    // A list of another type has no element layout: a count with a null block
    // would have the library read from nowhere, so nothing is sent.
    if (type != OvraSdk::TypeInt && type != OvraSdk::TypeFloat)
        return ParameterError;
    const OvraSdk::Endpoint id = toGuid(endpoint);
    // Holds the text whose utf16 pointer is passed below. Unlike a key sent through WideText, an
    // empty key arrives as an empty text and not as null.
    const QString keyText = key;
    std::vector<qint32> ints;
    std::vector<float> floats;
    // Only the vector matching `type` is filled. A value that QVariant cannot convert becomes 0,
    // so the count still equals the length of the list.
    for (const QVariant& value : values) {
        if (type == OvraSdk::TypeInt)
            ints.push_back(value.toInt());
        else
            floats.push_back(value.toFloat());
    }
    const void* block = type == OvraSdk::TypeInt ? static_cast<const void*>(ints.data()) : floats.data();
    return svSetProperty(&id, reinterpret_cast<const char16_t*>(keyText.utf16()), type, qint32(values.size()),
                         values.isEmpty() ? nullptr : block);
}

// The list reads: `take` appends one value per element of a block of at least
// one element.
#define LIST_READ(texts, ints, take)                                                        \
    values.clear();                                                                        \
    if (!svGetProperty) {                                                                  \
        setError(error, NotAvailable);                                                     \
        return false;                                                                      \
    }                                                                                      \
    Block block;                                                                           \
    const int code = readInput(endpoint, key, texts, ints, &block);                        \
    setError(error, code);                                                                 \
    if (code != 0)                                                                         \
        return false;                                                                      \
    if (block.data && block.count >= 1) {                                                  \
        for (int i = 0; i < block.count; ++i) {                                            \
            take;                                                                          \
        }                                                                                  \
    }                                                                                      \
    release(block);                                                                        \
    return true;

bool COvraSdkWrapper::getIntArrayProperty(const QUuid& endpoint, const QString& key, QVector<int>& values, int* error)
{
    // The list is emptied before anything else, so a failure leaves it empty. Unlike the triple
    // reads, a zero code without elements is a success here.
    LIST_READ(nullptr, nullptr, values.append(static_cast<const qint32*>(block.data)[i]))
}

bool COvraSdkWrapper::getIntArrayProperty(const QUuid& endpoint, const QString& key, QVector<int>& values, int* error,
                                          const QStringList& arguments)
{
    // The texts go to the library as input for the read; they are not filters applied on this
    // side.
    LIST_READ(&arguments, nullptr, values.append(static_cast<const qint32*>(block.data)[i]))
}

bool COvraSdkWrapper::getIntArrayProperty(const QUuid& endpoint, const QString& key, QVector<int>& values, int* error,
                                          const QVector<int>& arguments)
{
    // Same as the overload with texts, but the input is sent as TypeInt.
    LIST_READ(nullptr, &arguments, values.append(static_cast<const qint32*>(block.data)[i]))
}

bool COvraSdkWrapper::getUIntArrayProperty(const QUuid& endpoint, const QString& key, QVector<uint>& values,
                                           int* error)
{
    // The words are read as unsigned, so 0xFFFFFFFF becomes 4294967295 where the signed read gives
    // -1.
    LIST_READ(nullptr, nullptr, values.append(static_cast<const quint32*>(block.data)[i]))
}

bool COvraSdkWrapper::getStringArrayProperty(const QUuid& endpoint, const QString& key, QVector<QString>& values,
                                             int* error)
{
    // A null pointer in the block becomes an empty string, so positions in the list still match
    // those in the block.
    LIST_READ(nullptr, nullptr, values.append(textOf(static_cast<const char16_t* const*>(block.data)[i])))
}

bool COvraSdkWrapper::getStringArrayProperty(const QUuid& endpoint, const QString& key, QVector<QString>& values,
                                             int* error, const QStringList& arguments)
{
    // The texts are copied one by one before the block is released, as the pointers lead into the
    // library's memory.
    LIST_READ(&arguments, nullptr, values.append(textOf(static_cast<const char16_t* const*>(block.data)[i])))
}

bool COvraSdkWrapper::getPairArrayProperty(const QUuid& endpoint, const QString& key,
                                           QVector<QPair<int, QString>>& values, int* error)
{
    // Each record pairs a number with a text pointer, and the text is copied. The comma in
    // qMakePair passes the macro because it stands within parentheses.
    LIST_READ(nullptr, nullptr, {
        const auto& pair = static_cast<const OvraSdk::PairRecord*>(block.data)[i];
        values.append(qMakePair(int(pair.value), textOf(pair.text)));
    })
}

bool COvraSdkWrapper::getFloatArrayProperty(const QUuid& endpoint, const QString& key, QVector<float>& values,
                                            int* error, const QVector<int>& arguments)
{
    // Input and output differ in type: integers go in, and the block is read as 32-bit floats.
    LIST_READ(nullptr, &arguments, values.append(static_cast<const float*>(block.data)[i]))
}

#undef LIST_READ

// Reads a property whose type is not known beforehand and lets the returned block decide how its
// elements are converted. `inputType` is sent with count 0 and no data.
int COvraSdkWrapper::getVariantProperty(const QUuid& endpoint, const QString& key, int inputType, int* dataType,
                                        QVariantList& values)
{
    if (!svGetProperty)
        return NotAvailable;
    const QString keyText = key;
    Block block;
    const int code = getProperty(endpoint, reinterpret_cast<const char16_t*>(keyText.utf16()), inputType, 0, nullptr,
                                 &block);
    // Set before the code is tested, so the caller learns the type even when the values cannot be
    // converted.
    if (dataType)
        *dataType = block.type;
    values.clear();
    if (code != 0 || !block.data)
        return code;
    for (int i = 0; i < block.count; ++i) {
        // This type number is taken as endpoints here, whereas getStringProperty takes it as text
        // pointers, so text properties have to go through the string methods.
        if (block.type == OvraSdk::TypeTextOrEndpoint) {
            const auto& id = static_cast<const OvraSdk::Endpoint*>(block.data)[i];
            values.append(QUuid::fromRfc4122(QByteArray(reinterpret_cast<const char*>(id.bytes), 16)));
        } else if (block.type == OvraSdk::TypeInt) {
            values.append(int(static_cast<const qint32*>(block.data)[i]));
        } else if (block.type == OvraSdk::TypeFloat) {
            // Widened to double, so the variants hold doubles although the library delivers 32-bit
            // floats.
            values.append(double(static_cast<const float*>(block.data)[i]));
        } else {
            qWarning() << "Unsupported output type:" << block.type;
            // The type is the same for the whole block, so one warning is enough. The block is
            // still released and the code returned, with `values` empty.
            break;
        }
    }
    release(block);
    return code;
}

// Code 2 has no name of its own and falls to the default, giving "Error 2".
QString COvraSdkWrapper::errorName(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("OK");
    case 1:
        return QStringLiteral("Unknown Error");
    case 3:
        return QStringLiteral("Unsupported");
    case 4:
        return QStringLiteral("Device Error");
    case 5:
        return QStringLiteral("Parameter Error");
    case 6:
        return QStringLiteral("Property Error");
    case 7:
        return QStringLiteral("Event Error");
    default:
        return QStringLiteral("Error %1").arg(code);
    }
}

OvraSdk::Endpoint COvraSdkWrapper::toGuid(const QUuid& uuid)
{
    // Zeroed first, so the id has defined content even if the copy is skipped.
    OvraSdk::Endpoint id{};
    const QByteArray bytes = uuid.toRfc4122();
    if (bytes.size() == 16)
        std::memcpy(id.bytes, bytes.constData(), 16);
    return id;
}

// Works on the numeric fields and not on raw bytes, so the machine's byte order does not matter:
// data1 of 0x12345678 gives an id whose text begins with 12345678.
QUuid COvraSdkWrapper::fromGuid(const NativeGuid& guid)
{
    return QUuid(guid.data1, guid.data2, guid.data3, guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3],
                 guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
}

// The caller owns the array and must free it with delete[], as WideText and WideTexts do. An empty
// text gives null and no array.
char16_t* COvraSdkWrapper::toWideString(const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    // One unit more than the text for the terminating zero: "ab" takes three units, of which four
    // bytes are copied and index 2 is set to 0.
    auto* copy = new char16_t[size_t(text.size()) + 1];
    std::memcpy(copy, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    copy[text.size()] = 0;
    return copy;
}
