#pragma once

#include <QAbstractListModel>
#include <QVector>

// One profile stored in the user's account.
struct CloudProfileInfo
{
    int id = -1;
    QString device; // the device kind, as the account service names it
    QString profile;
    QString date; // "yyyy/M/d", local time
    QString path;
};

// The profiles of the user's account, shown by the download popup.
class CloudProfileModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { IdRole = 0, DeviceRole, ProfileRole, DateRole, PathRole };
    Q_ENUM(Roles)

    explicit CloudProfileModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    void append(int id, const QString& device, const QString& profile, const QString& date, const QString& path);
    void removeAtIndex(int index);
    void clear();

private:
    QVector<CloudProfileInfo> m_profiles;
};
