#pragma once

#include <QtGlobal>

// The one-line debug messages with which the list models refuse a bad row or role.
// `where` names the class and operation, e.g. "DpiModel::data"; the pages never see
// these, they end up in the log file to tell which call a page got wrong.
namespace ListModelLog {

inline void invalidIndex(const char* where, int row)
{
    qDebug("[ERROR]%s() Invalid index: %d", where, row);
}

inline void invalidRole(const char* where, int role)
{
    qDebug("[ERROR]%s() Invalid role name: %d", where, role);
}

} // namespace ListModelLog
