#pragma once

#include <QAbstractListModel>
#include <QVector>

// One DPI level. Row 0 of the DPI page is the placeholder of its add button.
struct DpiInfo
{
    int id = -1;
    int dpiX = -1;
    int dpiY = -1;
    bool openXY = false; // X and Y set separately
};

// The DPI levels of the current mouse.
class DpiModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { IdRole = 0, DpiXRole, DpiYRole, OpenXYRole };
    Q_ENUM(Roles)

    explicit DpiModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    void setDpiList(const QVector<DpiInfo>& list);
    QVector<DpiInfo> dpiList() const;
    // The new row's id is its row number; ids are not renumbered after a delete.
    void append(int dpiX, int dpiY, bool openXY);
    DpiInfo get(int index) const;
    // Row 0, the add button's placeholder, is never removed.
    bool deleteAtIndex(int index);

private:
    QVector<DpiInfo> m_levels;
};
