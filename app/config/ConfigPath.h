#pragma once

#include <QString>

// Path rules for the files that hold user settings. Device names come from the
// device and profile names from the cloud, so a name is only ever used as one
// file-name component, and every file that is written or removed must lie inside
// the folder it belongs to, also when a folder on the way is a symbolic link.
class ConfigPath
{
public:
    // False for names that could leave their folder or are not portable as one
    // component: empty, ".", "..", and names holding "/", "\\", ":" or NUL.
    static bool isValidComponent(const QString& name);

    // True when path lies strictly below root after both are made absolute,
    // cleaned and resolved through the symbolic links that exist on disk.
    static bool isInside(const QString& root, const QString& path);

    // Creates the folder and its missing parents, each readable by the user only.
    // True when the folder exists afterwards.
    static bool makePrivatePath(const QString& dirPath);

    // The access rights of files and folders that hold user settings.
    static void makePrivate(const QString& path);
};
