#pragma once

#include <QAbstractListModel>
#include <QVariantMap>
#include <QVector>

// One picture of the user's picture folder for the station's screen.
struct ScreenPictureInfo
{
    QString picturePath;
    int pictureId = 0; // given by the model when the row is appended
    QString pictureName;
    bool isUploaded = false; // the station holds a picture of this name
    bool isShow = false;
};

// The pictures of the user's folder, shown by the picture grid of the screen page.
// Rows are addressed by the model's own picture ids, which are not reused before
// the next clear().
class ScreenPictureModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles {
        PicturePathRole = Qt::UserRole + 1,
        PictureIdRole,
        PictureNameRole,
        IsUploadedRole,
        IsShowRole
    };
    Q_ENUM(Roles)

    explicit ScreenPictureModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void append(const QString& picturePath, const QString& pictureName, bool isUploaded, bool isShow);
    void clear();
    QString picturePathById(int id) const;
    QString pictureNameById(int id) const;
    void removeById(int id);
    void removeByName(const QString& name);
    void setPicturePathById(int id, const QString& picturePath);
    void setPictureNameById(int id, const QString& pictureName);
    void setUploadedById(int id, bool isUploaded);
    void setShowById(int id, bool isShow);
    void setUploadedByName(const QString& name, bool isUploaded);
    // The library id of the first row of that name; 0 when none has it.
    int pictureIdByName(const QString& name) const;
    // The row at `row` as {"picturePath", "pictureId", "pictureName", "isUploaded", "isShow"}.
    Q_INVOKABLE QVariantMap get(int row) const;

private:
    int rowOfId(int id) const;
    int rowOfName(const QString& name) const;
    void changed(int row, int role);

    QVector<ScreenPictureInfo> m_pictures;
    int m_nextPictureId = 1;
};
