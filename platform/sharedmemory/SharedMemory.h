#pragma once

#include <QString>

#include <memory>

// Named memory that other processes can open. A block is created exclusively
// (create refuses a name that exists already), readable and writable by its
// owner only, owned by the served user (ServedUser), and removed when its
// creator's mapping goes; an opener maps it read-only and sees who owns it. A
// block that exists already under the name (one left behind by a program that
// ended without removing it, or made by another program of the kit) is taken
// over with adopt, only when it is one that may be used (ServedUser::mayUse).
class SharedMemory
{
public:
    // Foreign: the block belongs to a user other than the served user or root.
    // Exposed: others may write it, or it is no regular object.
    enum class Status { Ok, Exists, Missing, Failed, Foreign, Exposed };

    struct Owner
    {
        unsigned userId = 0;
        // The permission bits (0600 and the like).
        unsigned mode = 0;
        bool regular = true;
    };

    class Mapping
    {
    public:
        virtual ~Mapping();
        virtual unsigned char* data() = 0;
        // The bytes mapped: for an opener the object's whole size.
        virtual int size() const = 0;
        virtual bool writable() const = 0;
        // The owner and mode of the object when it was mapped.
        virtual Owner owner() const = 0;
    };

    virtual ~SharedMemory();

    virtual std::unique_ptr<Mapping> create(const QString& name, int size, Status* status) = 0;
    // Maps the whole object read-only, whoever owns it: the caller looks at
    // owner() before it trusts the bytes.
    virtual std::unique_ptr<Mapping> openReadOnly(const QString& name, Status* status) = 0;
    // Opens an existing block for reading and writing and makes it the
    // caller's as if it had created it (removed when the mapping goes; made
    // readable and writable by its owner only). Refused (Foreign, Exposed,
    // Missing) unless ServedUser::mayUse allows it. A smaller block grows to
    // `size`; a larger one keeps its size (another user of it may rely on its
    // end), and `size` bytes of it are mapped.
    virtual std::unique_ptr<Mapping> adopt(const QString& name, int size, Status* status) = 0;

    static SharedMemory& current();
    // Installs a store for the whole process; nullptr restores the system's.
    static void install(SharedMemory* memory);
};
