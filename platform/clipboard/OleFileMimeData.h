#pragma once

#include <QList>
#include <QMimeData>
#include <QUrl>

#include <memory>

class OleDataObject;
class QTemporaryDir;

// A data object of virtual files as the mime data of a clipboard whose
// applications paste file URLs: it offers text/uri-list and the copied-files
// target that file managers paste from at once, and only when an application
// asks for either it reads the entries (OleFilePaste) into a new folder below
// the paste folder and answers with their URLs. A paste that worked is
// answered from that folder again; one that failed is tried anew at the next
// request. Holds a reference to the data object until the clipboard deletes
// it, when other content replaces it; the pasted folder goes with it.
//
// The paste runs on the GUI thread inside the clipboard's request: a requester
// that gives up waiting before the files arrived (a Qt program after 5 s) gets
// nothing, and its next paste is answered from the folder.
class OleFileMimeData : public QMimeData
{
    Q_OBJECT
public:
    static const QString copiedFilesFormat;

    OleFileMimeData(OleDataObject* object, const QString& pasteFolder);
    ~OleFileMimeData() override;

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;
    // The folder of the last paste that worked; empty before.
    QString pastedFolder() const;

protected:
    QVariant retrieveData(const QString& mimeType, QVariant::Type type) const override;

private:
    bool pasteOnce() const;

    OleDataObject* object_;
    QString pasteFolder_;
    mutable std::unique_ptr<QTemporaryDir> pasted_;
    mutable QList<QUrl> items_;
};
