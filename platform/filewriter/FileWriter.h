#pragma once

#include <QString>
#include <QtGlobal>

// Writes bytes into a file that is already open, at its position: the one place
// the LAN's received files are written through, so that a test can hold a write
// and see what waits for it. Safe to call from any thread.
class FileWriter
{
public:
    virtual ~FileWriter();

    // Writes all `size` bytes from `data` into the open file `descriptor`.
    // Returns the bytes written: `size`, or fewer when the file took no more,
    // with the reason in `error`.
    virtual qint64 write(int descriptor, const char* data, qint64 size, QString* error) = 0;

    static FileWriter& current();
    // Installs a writer for the whole process; nullptr restores the system's.
    // The caller keeps ownership and must uninstall it before destroying it.
    static void install(FileWriter* writer);
};
