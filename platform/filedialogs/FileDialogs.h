#pragma once

#include <QString>

// The desktop's modal dialogs that choose a folder and a file to open, and the
// warning and information boxes. The choosers answer the chosen path, or an
// empty string when the user cancelled.
class FileDialogs
{
public:
    virtual ~FileDialogs();

    // Folders only; symbolic links are not resolved.
    virtual QString existingDirectory(const QString& title, const QString& startFolder) = 0;
    // `filter` in the form "JSON file (*.json)".
    virtual QString openFileName(const QString& title, const QString& startFolder, const QString& filter) = 0;
    // A program to open: the files the filter names and, as Linux programs carry
    // no suffix, every file without one.
    virtual QString openProgramFile(const QString& title, const QString& startFolder, const QString& filter) = 0;
    // A warning with an OK button; returns when the user closed it.
    virtual void warning(const QString& title, const QString& text) = 0;
    // An information box with an OK button; returns when the user closed it.
    virtual void information(const QString& title, const QString& text) = 0;
};
