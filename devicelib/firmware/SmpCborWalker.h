#pragma once

#include <QCborValue>
#include <QString>

#include <functional>

class QCborStreamReader;

// Walks the CBOR items of a management message's body: maps and arrays are
// entered one level deeper (the body's map is level 1); in a map a text
// string read where a key belongs is the key and the next item its value.
// Every other item reaches `value` with its level, the key of the container
// it stands in (the key under which that map or array stands) and its own key
// (empty in an array). False on a CBOR decoding error, and for containers
// nested deeper than MaxDepth (the messages nest three levels; a deeper answer
// is no message of the boot loader, and each level costs a frame of the
// stack).
class SmpCborWalker
{
public:
    static constexpr int MaxDepth = 16;

    using Value = std::function<void(int depth, const QString& containerKey, const QString& key,
                                     const QCborValue& value)>;
    using Container = std::function<void(int depth, const QString& key, bool isMap, bool entering)>;

    Value value;
    Container container;

    bool walk(QCborStreamReader& reader);

private:
    bool walkLevel(QCborStreamReader& reader, int depth, const QString& key, bool inMap);
    static bool readText(QCborStreamReader& reader, QString* text);
    static bool readBytes(QCborStreamReader& reader, QByteArray* bytes);
};
