#pragma once

#include <QString>
#include <QStringList>

// How a program reported by the foreground watcher is matched with the
// applications of the profiles page.
class GameAppMatching
{
public:
    // Equal once each is trimmed, lower-cased and its backslashes made slashes.
    static bool fuzzyComparePaths(const QString& first, const QString& second);
    // The executable names a known game's window title stands for (its game,
    // launchers and clients); the trimmed title itself for any other title.
    static QStringList titleCandidates(const QString& title);
};
