#pragma once

#include "FileDialogs.h"

#include <QStringList>

// Dialogs a test scripts: each call takes the next answer of its queue (empty,
// the user cancelling, once the queue is used up) and records what was asked.
class FakeFileDialogs : public FileDialogs
{
public:
    QString existingDirectory(const QString& title, const QString& startFolder) override;
    QString openFileName(const QString& title, const QString& startFolder, const QString& filter) override;
    QString openProgramFile(const QString& title, const QString& startFolder, const QString& filter) override;
    void warning(const QString& title, const QString& text) override;
    void information(const QString& title, const QString& text) override;

    QStringList folderAnswers;
    QStringList fileAnswers;
    // "title|start folder" or "title|start folder|filter", oldest first; a
    // program file as "program|title|start folder|filter".
    QStringList asked;
    // "title|text" of every warning box shown.
    QStringList warnings;
    // "title|text" of every information box shown.
    QStringList informations;
};
