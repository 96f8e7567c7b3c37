#pragma once

#include "FileDialogs.h"

// Qt's file dialogs (the desktop's own where the platform theme offers them),
// modal and without a parent window.
class LinuxFileDialogs : public FileDialogs
{
public:
    QString existingDirectory(const QString& title, const QString& startFolder) override;
    QString openFileName(const QString& title, const QString& startFolder, const QString& filter) override;
    QString openProgramFile(const QString& title, const QString& startFolder, const QString& filter) override;
    void warning(const QString& title, const QString& text) override;
    void information(const QString& title, const QString& text) override;
};
