/*
 * Shows Qt's modal file dialogs and message boxes. Most choosers are plain calls of Qt's static
 * functions, but the program chooser builds its own dialog, because a name filter cannot express
 * "no suffix". There patternsOf() takes the patterns out of the filter text and ProgramFileFilter
 * applies them row by row.
 */
#include "LinuxFileDialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

namespace {
// Folders, the files the filter's patterns name, and files without a suffix.
class ProgramFileFilter : public QSortFilterProxyModel
{
public:
    explicit ProgramFileFilter(const QStringList& patterns, QObject* parent) : QSortFilterProxyModel(parent)
    {
        // The converted wildcards match the whole name, so "*.exe" takes "Setup.EXE" but not
        // "setup.exe.txt".
        for (const QString& pattern : patterns)
            m_patterns.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                                 QRegularExpression::CaseInsensitiveOption));
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        // Over any other source model the cast gives null and every row is kept.
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        // Folders pass before their names are looked at, or one named "tools.d" could not be
        // entered.
        if (!files || files->isDir(index))
            return true;
        const QString name = files->fileName(index);
        // "run" is kept here, while "setup.exe" goes on to the patterns.
        if (!name.contains(QLatin1Char('.')))
            return true;
        for (const QRegularExpression& pattern : m_patterns) {
            if (pattern.match(name).hasMatch())
                return true;
        }
        return false;
    }

private:
    QVector<QRegularExpression> m_patterns;
};

// "Programs (*.exe *.bat)" -> {"*.exe", "*.bat"}.
QStringList patternsOf(const QString& filter)
{
    const int open = filter.indexOf(QLatin1Char('('));
    const int close = filter.lastIndexOf(QLatin1Char(')'));
    // Without a pair of brackets there are no patterns, and only folders and files without a
    // suffix remain.
    if (open < 0 || close <= open)
        return {};
    return filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
} // namespace

QString LinuxFileDialogs::existingDirectory(const QString& title, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(nullptr, title, startFolder,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

QString LinuxFileDialogs::openFileName(const QString& title, const QString& startFolder, const QString& filter)
{
    return QFileDialog::getOpenFileName(nullptr, title, startFolder, filter);
}

QString LinuxFileDialogs::openProgramFile(const QString& title, const QString& startFolder, const QString& filter)
{
    // The file model lists everything; the proxy keeps the filter's files and
    // those without a suffix. The label stays the filter's own.
    QFileDialog dialog(nullptr, title, startFolder);
    // A proxy model works only in Qt's own dialog, and this option must be set before the other
    // properties.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const int open = filter.indexOf(QLatin1Char('('));
    // "Programs (*.exe *.bat)" becomes "Programs (*)": the dialog's own filter must let everything
    // through, or files without a suffix would be gone whatever the proxy says.
    dialog.setNameFilter((open < 0 ? filter : filter.left(open)).trimmed() + QStringLiteral(" (*)"));
    // The dialog is the proxy's parent and deletes it.
    dialog.setProxyModel(new ProgramFileFilter(patternsOf(filter), &dialog));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void LinuxFileDialogs::warning(const QString& title, const QString& text)
{
    QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
}

void LinuxFileDialogs::information(const QString& title, const QString& text)
{
    QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
}
