#include "LinuxFileDialogs.h"

#include <QFileDialog>

QString LinuxFileDialogs::existingDirectory(const QString& title, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(nullptr, title, startFolder,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

QString LinuxFileDialogs::openFileName(const QString& title, const QString& startFolder, const QString& filter)
{
    return QFileDialog::getOpenFileName(nullptr, title, startFolder, filter);
}
