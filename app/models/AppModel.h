#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QVector>

class SubConfigModel;

// One application bound to device profiles. The row owns its SubConfigModel.
struct AppItemInfo
{
    QString appName;
    QString appIcon;
    QString appPath;
    QString windowTitle;
    // Guarded, so that a model deleted behind the row's back is neither shown nor
    // deleted a second time.
    QPointer<SubConfigModel> config;
};

// The applications of the profiles page, each with the profiles it uses.
class AppModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { AppNameRole = 0, AppIconRole, AppPathRole, WindowTitleRole, ConfigRole };
    Q_ENUM(Roles)

    explicit AppModel(QObject* parent = nullptr);
    ~AppModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    // The row takes over `config` and deletes it with the row.
    void append(const QString& appName, const QString& appIcon, const QString& appPath,
                const QString& windowTitle, QPointer<SubConfigModel> config);
    // The profiles of row `index`; null for a row without them or out of range.
    SubConfigModel* configModelAt(int index) const;
    void removeAtIndex(int index);
    void clear();

private:
    QVector<AppItemInfo> m_apps;
};
