#pragma once

#include <QString>

// The edition word of the build ("Game", "General", "Office", "Cybercafe") as the
// device pages see it. Tests replace it to check the internet-café rules without a
// second build.
class Edition
{
public:
    static QString current();
    static bool isCybercafe();
    // An empty text goes back to the build's own edition.
    static void setCurrent(const QString& edition);

    static constexpr const char* Cybercafe = "Cybercafe";
};
