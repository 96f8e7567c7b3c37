#include "ProductColorModel.h"

#include "ListModelLog.h"

#include <QJsonArray>

ProductColorModel::ProductColorModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int ProductColorModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_colors.size();
}

QVariant ProductColorModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_colors.size()) {
        ListModelLog::invalidIndex("ProductColorModel::data", row);
        return {};
    }
    const ProductColorItem& item = m_colors.at(row);
    switch (role) {
    case IdRole: return item.id;
    case ColorNameRole: return item.colorName;
    case RectColorRole: return item.rectColor;
    case TextColorRole: return item.textColor;
    default:
        ListModelLog::invalidRole("ProductColorModel::data", role);
        return {};
    }
}

QHash<int, QByteArray> ProductColorModel::roleNames() const
{
    return {
        {IdRole, "id"},
        {ColorNameRole, "colorName"},
        {RectColorRole, "rectColor"},
        {TextColorRole, "textColor"},
    };
}

void ProductColorModel::setColorList(const QVector<ProductColorItem>& list)
{
    beginResetModel();
    m_colors = list;
    endResetModel();
}

void ProductColorModel::setColorsFromProfile(const QJsonObject& profile)
{
    QVector<ProductColorItem> colors;
    for (const QJsonValue& value : profile.value(QStringLiteral("ProductColorType")).toArray()) {
        const QJsonObject entry = value.toObject();
        ProductColorItem item;
        item.id = entry.value(QStringLiteral("key")).toInt();
        item.colorName = entry.value(QStringLiteral("name")).toString();
        item.rectColor = entry.value(QStringLiteral("rectColor")).toString();
        item.textColor = entry.value(QStringLiteral("textColor")).toString();
        colors.append(item);
    }
    setColorList(colors);
}

QVector<ProductColorItem> ProductColorModel::colorList() const
{
    return m_colors;
}

ProductColorItem ProductColorModel::colorById(int id) const
{
    for (const ProductColorItem& item : m_colors) {
        if (item.id == id)
            return item;
    }
    return {};
}
