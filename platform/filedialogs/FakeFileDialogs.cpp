/*
 * Answers file dialogs from scripted queues and logs each request as text joined by "|", without
 * showing anything. Both file choosers take from the one fileAnswers queue, so a test must queue
 * their answers in the order of the calls. The message boxes are only recorded and return at once.
 */
#include "FakeFileDialogs.h"

QString FakeFileDialogs::existingDirectory(const QString& title, const QString& startFolder)
{
    asked.append(title + QLatin1Char('|') + startFolder);
    return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
}

QString FakeFileDialogs::openFileName(const QString& title, const QString& startFolder, const QString& filter)
{
    asked.append(title + QLatin1Char('|') + startFolder + QLatin1Char('|') + filter);
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString FakeFileDialogs::openProgramFile(const QString& title, const QString& startFolder, const QString& filter)
{
    // The "program|" prefix tells this request from openFileName's, whose entry is otherwise the
    // same.
    asked.append(QStringLiteral("program|") + title + QLatin1Char('|') + startFolder + QLatin1Char('|') + filter);
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

void FakeFileDialogs::warning(const QString& title, const QString& text)
{
    warnings.append(title + QLatin1Char('|') + text);
}

void FakeFileDialogs::information(const QString& title, const QString& text)
{
    informations.append(title + QLatin1Char('|') + text);
}
