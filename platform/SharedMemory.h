#pragma once

#include <QString>

#include <memory>

// Named memory that other processes of the same user can open. A block is
// created exclusively (a name that exists already is refused, never adopted),
// readable and writable by its creating user only, and removed when its
// creator's mapping goes; an opener maps it read-only.
class SharedMemory
{
public:
    enum class Status { Ok, Exists, Missing, Failed };

    class Mapping
    {
    public:
        virtual ~Mapping();
        virtual unsigned char* data() = 0;
        virtual int size() const = 0;
        virtual bool writable() const = 0;
    };

    virtual ~SharedMemory();

    virtual std::unique_ptr<Mapping> create(const QString& name, int size, Status* status) = 0;
    virtual std::unique_ptr<Mapping> openReadOnly(const QString& name, Status* status) = 0;

    static SharedMemory& current();
    // Installs a store for the whole process; nullptr restores the system's.
    static void install(SharedMemory* memory);
};
