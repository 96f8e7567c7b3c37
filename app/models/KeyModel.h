#pragma once

#include <QAbstractListModel>
#include <QVector>

// One physical key of a mouse, with the place of its label on the device picture
// and the function currently mapped on it.
struct LayoutKeyInfo
{
    int id = 0;
    int x = 0; // label position in unscaled picture pixels; may be negative
    int y = 0;
    int layoutID = 0; // the device's own number of the key
    int type = 0; // category of the mapped function
    int code = 0;
    int stype = -1;
    QString name; // short name of the key's factory function
    QString img; // picture base name of the key's factory function
    QString remapName; // the mapped function, once set
    QString remapImg;
    bool alignLeft = false;
};

// The keys of the current mouse's layout, for the DPI and button-remap pages.
class KeyModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = 0,
        LayoutIdRole,
        TypeRole,
        StypeRole,
        CodeRole,
        NameRole,
        ImgRole,
        RemapNameRole,
        RemapImgRole,
        XRole,
        YRole,
        AlignLeftRole
    };
    Q_ENUM(Roles)

    explicit KeyModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    void setKeyList(const QVector<LayoutKeyInfo>& list);
    const QVector<LayoutKeyInfo>& keyList() const;
    // Shows a newly mapped function on the key of row `index`.
    Q_INVOKABLE void modifyAtIndex(int type, const QString& remapName, const QString& remapImg, int index);

private:
    QVector<LayoutKeyInfo> m_keys;
};
