#pragma once

#include <QString>

// The desktop's list of programs started when the user logs in, one entry per
// name. An entry starts one program, given by its full path.
class AutostartEntries
{
public:
    virtual ~AutostartEntries();

    // The program the entry of that name starts; empty when there is none.
    virtual QString program(const QString& name) const = 0;
    // Makes the entry of that name start the program; false when it could not
    // be written.
    virtual bool write(const QString& name, const QString& programPath) = 0;
    // Removes the entry of that name; true when none is left.
    virtual bool remove(const QString& name) = 0;
};
