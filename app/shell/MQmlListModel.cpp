/*
 * Forwards list changes by function name to one QML object held through a guarded pointer, so
 * calls do nothing before setListObject or after that object is destroyed. Arguments travel as
 * QVariant because untyped QML functions take var parameters.
 */
#include "MQmlListModel.h"

#include <QAbstractItemModel>

MQmlListModel::MQmlListModel(QObject* parent)
    : QObject(parent)
{
}

void MQmlListModel::setListObject(QObject* object)
{
    m_list = object;
}

void MQmlListModel::appendItem(const QVariantMap& item)
{
    if (m_list)
        QMetaObject::invokeMethod(m_list, "appendItem", Q_ARG(QVariant, QVariant(item)));
}

void MQmlListModel::appendItems(const QVariantList& items)
{
    if (m_list && !items.isEmpty())
        QMetaObject::invokeMethod(m_list, "appendItems", Q_ARG(QVariant, QVariant(items)));
}

void MQmlListModel::insertItem(int index, const QVariantMap& item)
{
    if (m_list)
        QMetaObject::invokeMethod(m_list, "insertItem", Q_ARG(QVariant, QVariant(index)), Q_ARG(QVariant, QVariant(item)));
}

void MQmlListModel::setItem(int index, const QVariantMap& item)
{
    if (m_list)
        QMetaObject::invokeMethod(m_list, "setItem", Q_ARG(QVariant, QVariant(index)), Q_ARG(QVariant, QVariant(item)));
}

QObject* MQmlListModel::getItem(int index)
{
    if (!m_list)
        return nullptr;
    QVariant result;
    // Fails when the object has no matching function; a returned value that holds no QObject also
    // ends as null.
    if (!QMetaObject::invokeMethod(m_list, "getItem", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, QVariant(index))))
        return nullptr;
    return result.value<QObject*>();
}

void MQmlListModel::removeItem(int index)
{
    if (m_list)
        QMetaObject::invokeMethod(m_list, "removeItem", Q_ARG(QVariant, QVariant(index)));
}

void MQmlListModel::clear()
{
    if (m_list)
        QMetaObject::invokeMethod(m_list, "clear");
}

int MQmlListModel::count() const
{
    // Asks the C++ model interface instead of a QML function, so no object, or one that is not a
    // QAbstractItemModel, counts as 0.
    auto* model = qobject_cast<QAbstractItemModel*>(m_list.data());
    return model ? model->rowCount(QModelIndex()) : 0;
}
