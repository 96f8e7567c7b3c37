#pragma once

#include "FileWriter.h"

// write(2) until every byte is in, going on after an interrupted call.
class LinuxFileWriter : public FileWriter
{
public:
    qint64 write(int descriptor, const char* data, qint64 size, QString* error) override;
};
