#pragma once

#include <QMimeData>

#include <memory>

class OleDataObject;
class PeerFileOffer;

// A peer's files (a PeerFileOffer) as mime data, for a clipboard that lives in
// this process only (the fake clipboard of the tests, a display platform
// without a desktop clipboard): it offers text/uri-list and the copied-files
// target at once, and a read of either waits for the offer's paste, which runs
// on a worker thread. The desktop's clipboard on X11 never holds it: there the
// offer goes to a SelectionOwner, whose requests are answered off the GUI
// thread. The offer, and with it the pasted folder, goes when the clipboard
// deletes the mime data.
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
    std::shared_ptr<PeerFileOffer> offer_;
};
