#pragma once

#include <QString>

#include <memory>

// Named memory that other processes of the same user can open. A block is
// created exclusively (create refuses a name that exists already), readable and
// writable by its creating user only, and removed when its creator's mapping
// goes; an opener maps it read-only. A block that exists already under the name
// (one left behind by a program that ended without removing it) is taken over
// with adopt, only when it is this user's and of the size asked for.
class SharedMemory
{
public:
    // Foreign: the block belongs to another user. OtherSize: it is this user's,
    // but of another size than asked for.
    enum class Status { Ok, Exists, Missing, Failed, Foreign, OtherSize };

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
    // Opens an existing block for reading and writing and makes it the
    // caller's as if it had created it: readable and writable by this user only,
    // removed when the mapping goes. Refused (Foreign, OtherSize, Missing) unless
    // the block is this user's and exactly `size` bytes long.
    virtual std::unique_ptr<Mapping> adopt(const QString& name, int size, Status* status) = 0;

    static SharedMemory& current();
    // Installs a store for the whole process; nullptr restores the system's.
    static void install(SharedMemory* memory);
};
