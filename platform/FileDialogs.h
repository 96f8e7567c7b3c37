#pragma once

#include <QString>

// The desktop's modal dialogs that choose a folder and a file to open. Each
// answers the chosen path, or an empty string when the user cancelled.
class FileDialogs
{
public:
    virtual ~FileDialogs();

    // Folders only; symbolic links are not resolved.
    virtual QString existingDirectory(const QString& title, const QString& startFolder) = 0;
    // `filter` in the form "JSON file (*.json)".
    virtual QString openFileName(const QString& title, const QString& startFolder, const QString& filter) = 0;
};
