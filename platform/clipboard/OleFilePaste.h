#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class OleDataObject;

// Reads the virtual files of a data object into a folder, as an application
// pastes them: the file group descriptor for the names, then for each file its
// "FileContents" stream by index, a seek from the current position (which
// starts the file) and reads until a read gives no bytes.
//
// The names come from the other PC and stay inside the folder: a name's
// components (a leading "/" aside) must be non-empty, not "." or "..", free of
// "\" and of control characters; an entry with any other name is left out. A
// file gets at most the size its descriptor gives.
class OleFilePaste
{
public:
    struct Result
    {
        bool ok = false;
        QString error;
        // The pasted top-level items (entries whose name has one component), in
        // descriptor order.
        QList<QUrl> items;
        int leftOut = 0;
    };

    static Result paste(OleDataObject* object, const QString& folder);
    // The components of a received name, or an empty list when it cannot name
    // an entry inside the folder.
    static QStringList safeComponents(const QString& name);
};
