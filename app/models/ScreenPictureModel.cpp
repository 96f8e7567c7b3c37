#include "ScreenPictureModel.h"

ScreenPictureModel::ScreenPictureModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int ScreenPictureModel::rowCount(const QModelIndex& parent) const
{
    // A list: no row has rows below it.
    return parent.isValid() ? 0 : m_pictures.size();
}

QVariant ScreenPictureModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_pictures.size())
        return {};
    const ScreenPictureInfo& picture = m_pictures.at(index.row());
    switch (role) {
    case PicturePathRole: return picture.picturePath;
    case PictureIdRole: return picture.pictureId;
    case PictureNameRole: return picture.pictureName;
    case IsUploadedRole: return picture.isUploaded;
    case IsShowRole: return picture.isShow;
    default: return {};
    }
}

QHash<int, QByteArray> ScreenPictureModel::roleNames() const
{
    static const QHash<int, QByteArray> names{
        {PicturePathRole, "picturePath"},
        {PictureIdRole, "pictureId"},
        {PictureNameRole, "pictureName"},
        {IsUploadedRole, "isUploaded"},
        {IsShowRole, "isShow"},
    };
    return names;
}

void ScreenPictureModel::append(const QString& picturePath, const QString& pictureName, bool isUploaded,
                                bool isShow)
{
    const int row = m_pictures.size();
    beginInsertRows(QModelIndex(), row, row);
    m_pictures.append({picturePath, m_nextPictureId++, pictureName, isUploaded, isShow});
    endInsertRows();
}

void ScreenPictureModel::clear()
{
    beginResetModel();
    m_pictures.clear();
    m_nextPictureId = 1;
    endResetModel();
}

QString ScreenPictureModel::picturePathById(int id) const
{
    const int row = rowOfId(id);
    return row < 0 ? QString() : m_pictures.at(row).picturePath;
}

QString ScreenPictureModel::pictureNameById(int id) const
{
    const int row = rowOfId(id);
    return row < 0 ? QString() : m_pictures.at(row).pictureName;
}

void ScreenPictureModel::removeById(int id)
{
    const int row = rowOfId(id);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_pictures.removeAt(row);
    endRemoveRows();
}

void ScreenPictureModel::removeByName(const QString& name)
{
    const int row = rowOfName(name);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_pictures.removeAt(row);
    endRemoveRows();
}

void ScreenPictureModel::setPicturePathById(int id, const QString& picturePath)
{
    const int row = rowOfId(id);
    if (row < 0)
        return;
    m_pictures[row].picturePath = picturePath;
    changed(row, PicturePathRole);
}

void ScreenPictureModel::setPictureNameById(int id, const QString& pictureName)
{
    const int row = rowOfId(id);
    if (row < 0)
        return;
    m_pictures[row].pictureName = pictureName;
    changed(row, PictureNameRole);
}

void ScreenPictureModel::setUploadedById(int id, bool isUploaded)
{
    const int row = rowOfId(id);
    if (row < 0)
        return;
    m_pictures[row].isUploaded = isUploaded;
    changed(row, IsUploadedRole);
}

void ScreenPictureModel::setShowById(int id, bool isShow)
{
    const int row = rowOfId(id);
    if (row < 0)
        return;
    m_pictures[row].isShow = isShow;
    changed(row, IsShowRole);
}

void ScreenPictureModel::setUploadedByName(const QString& name, bool isUploaded)
{
    const int row = rowOfName(name);
    if (row < 0)
        return;
    m_pictures[row].isUploaded = isUploaded;
    changed(row, IsUploadedRole);
}

int ScreenPictureModel::rowOfId(int id) const
{
    for (int row = 0; row < m_pictures.size(); ++row) {
        if (m_pictures.at(row).pictureId == id)
            return row;
    }
    return -1;
}

int ScreenPictureModel::rowOfName(const QString& name) const
{
    for (int row = 0; row < m_pictures.size(); ++row) {
        if (m_pictures.at(row).pictureName == name)
            return row;
    }
    return -1;
}

void ScreenPictureModel::changed(int row, int role)
{
    const QModelIndex at = index(row, 0);
    emit dataChanged(at, at, {role});
}

int ScreenPictureModel::pictureIdByName(const QString& name) const
{
    const int row = rowOfName(name);
    return row < 0 ? 0 : m_pictures.at(row).pictureId;
}

QVariantMap ScreenPictureModel::get(int row) const
{
    if (row < 0 || row >= m_pictures.size())
        return {};
    const ScreenPictureInfo& picture = m_pictures.at(row);
    return {{QStringLiteral("picturePath"), picture.picturePath},
            {QStringLiteral("pictureId"), picture.pictureId},
            {QStringLiteral("pictureName"), picture.pictureName},
            {QStringLiteral("isUploaded"), picture.isUploaded},
            {QStringLiteral("isShow"), picture.isShow}};
}
