#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

// Drives a QML list model object (":/Controls/MListModel.qml") from C++ through
// that object's QML functions; every call is skipped once the object is gone.
class MQmlListModel : public QObject
{
    Q_OBJECT
public:
    explicit MQmlListModel(QObject* parent = nullptr);

    void setListObject(QObject* object);
    void appendItem(const QVariantMap& item);
    // Every item in one change of the list: a view over it makes its delegates once.
    void appendItems(const QVariantList& items);
    void insertItem(int index, const QVariantMap& item);
    void setItem(int index, const QVariantMap& item);
    QObject* getItem(int index);
    void removeItem(int index);
    void clear();
    int count() const;

private:
    QPointer<QObject> m_list;
};
