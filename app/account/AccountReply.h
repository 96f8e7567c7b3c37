#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <cstddef>

// A reply of the account service, {"code", "msg", "data"}, read as a JSON
// object. Only a whole number is a result code: a "code" of "0" (a text) or 0.5
// is none, so that it can never pass for a success.
struct AccountReply
{
    bool parsed = false; // a JSON object
    QString parseError;  // why it is not one
    QJsonObject object;
    bool hasCode = false;
    bool codeIsNumber = false;
    int code = 0;

    static AccountReply read(const QByteArray& body);

    // The result code: `missing` when the reply has none, `notNumber` when it is
    // no whole number.
    int codeOr(int missing, int notNumber) const;
    QString msg() const;

    // The smallest of the role identifiers, entries that are no number read as
    // 0; false for an empty list.
    static bool smallestRole(const QJsonArray& roles, int* permission);

    // A result code and the text the pages show for it (translated in the
    // context "LoginManager").
    struct CodeText
    {
        int code;
        const char* text;
    };
    // The table's text for the code; null when it has none.
    template <std::size_t N>
    static const char* textOf(const CodeText (&table)[N], int code)
    {
        for (const CodeText& row : table) {
            if (row.code == code)
                return row.text;
        }
        return nullptr;
    }
};
