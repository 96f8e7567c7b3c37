#pragma once

#include <QString>

// The LAN library's version, as peers' logs show it.
constexpr const char* peerNetLibraryVersion = "0.6.6";

// The version line: "PeerNet library version: 0.6.6 , build in: <yyyy-MM-dd hh:mm:ss>
// , compile mode: <compileMode>".
QString peerNetLibraryVersionLine(const QString& compileMode);
// Writes the version line to the debug log.
void logLibraryVersion(const QString& compileMode);
