#pragma once

#include <QAbstractListModel>
#include <QSet>
#include <QVector>

// One macro stored on the device.
struct MacroKeyName
{
    int id = -1; // "ID" of the device's macro record
    QString name; // "Name"
    bool selected = false; // mark of the row in the export list
};

// The macros stored on the device, as the macro lists of the remap pages show them.
class MacroInfoModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { IdRole = 0, NameRole, SelectedRole };
    Q_ENUM(Roles)

    explicit MacroInfoModel(QObject* parent = nullptr);
    ~MacroInfoModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void setItemSelected(int index, bool selected);
    Q_INVOKABLE void deselect();

    MacroKeyName get(int index) const;
    void setMacroInfoList(const QVector<MacroKeyName>& list);
    void append(int id, const QString& name);
    // The lowest id in 0 .. maxCount-1 that no macro holds and that is not
    // `reserved`; -1 when none is free.
    int firstFreeMacroId(int maxCount, const QSet<int>& reserved = {}) const;
    bool setMacroName(int index, const QString& name);
    // "Macro" and the smallest number from 1 whose name no macro has.
    QString newMacroName() const;
    bool deleteAtIndex(int index);

private:
    QVector<MacroKeyName> m_macros;
};
