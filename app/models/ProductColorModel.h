#pragma once

#include <QAbstractListModel>
#include <QJsonObject>
#include <QVector>

// One colour variant of a product, from the "ProductColorType" list of its profile.
struct ProductColorItem
{
    int id = -1;
    QString colorName;
    QString rectColor = QStringLiteral("#000000");
    QString textColor = QStringLiteral("#FFFFFF");
};

// The colour variants of the current product on the version and settings pages.
class ProductColorModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { IdRole = 0, ColorNameRole, RectColorRole, TextColorRole };
    Q_ENUM(Roles)

    explicit ProductColorModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setColorList(const QVector<ProductColorItem>& list);
    // Takes the colours of a device profile's "ProductColorType" list
    // ("key", "name", "rectColor", "textColor").
    void setColorsFromProfile(const QJsonObject& profile);
    QVector<ProductColorItem> colorList() const;
    // The first colour with this id; a default item (id -1) when none has it.
    ProductColorItem colorById(int id) const;

private:
    QVector<ProductColorItem> m_colors;
};
