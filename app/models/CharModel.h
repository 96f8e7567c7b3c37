#pragma once

#include <QAbstractListModel>
#include <QVector>

// One key function that a key can be given, as the key-code table describes it.
struct CharItem
{
    QString keyword;
    QString name;
    QString alias;
    int type = -1;
    int stype = -1;
    int code = -1;
    int modifierCode = -1;
    QString image;
    QString tip;

    bool operator==(const CharItem& other) const
    {
        return keyword == other.keyword && name == other.name && alias == other.alias && type == other.type
               && stype == other.stype && code == other.code && modifierCode == other.modifierCode
               && image == other.image && tip == other.tip;
    }
    bool operator!=(const CharItem& other) const { return !(*this == other); }
};

// The key functions of the remap page's AI function grid.
class CharModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles {
        KeywordRole = 0,
        NameRole,
        AliasRole,
        TypeRole,
        StypeRole,
        CodeRole,
        ModifierCodeRole,
        ImageRole,
        TipRole
    };
    Q_ENUM(Roles)

    explicit CharModel(QObject* parent = nullptr);

    Q_INVOKABLE int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    // A list equal to the one held changes nothing: the views keep their delegates.
    void setCharList(const QVector<CharItem>& list);
    // The first function with this category, code and sub-type (note the order);
    // an empty item (-1 in all numbers) when none has them.
    CharItem findChar(int type, int code, int stype) const;

private:
    QVector<CharItem> m_chars;
};
