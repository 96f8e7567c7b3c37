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

    QStringList folderAnswers;
    QStringList fileAnswers;
    // "title|start folder" or "title|start folder|filter", oldest first.
    QStringList asked;
};
