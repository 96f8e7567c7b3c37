#pragma once

#include "SharedMemory.h"

#include <QString>

#include <memory>

// A named shared block of the sound kit's form: bytes 0 to 3 hold the data size
// (the mapping size minus 4, little-endian), the data area follows; data offset o
// is byte 4 + o. One side creates the block (Create: read-write, capacity =
// size - 4, the size word written), the other opens it (OpenExisting:
// read-only, capacity from the size word, bounded by the object's real size).
//
// Create takes over a block that exists already under the name when it may be
// used (a block left behind by a kbay that crashed, or made by another program
// of the kit): this user's (the served user's) or root's, writable by nobody
// else. It never shrinks it, and it rewrites the size word for its own size.
// Another user's block, or one that others may write, is refused with a log
// line, so nobody else can hand this program memory that it then fills.
// OpenExisting uses only such a block as well; otherwise there is no mapping,
// which is logged once per name.
class SharedBlock
{
public:
    static constexpr int SizeWordBytes = 4;
    // The kit's parameter mapping, read by its audio-effects plug-in.
    static const QString DefaultName;

    SharedBlock();
    ~SharedBlock();
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    // A non-empty name replaces the stored one. With `withSecurity` the block is
    // made for the served user (MakeKitSecurityAttributes); its negative status
    // is returned when there is none, and nothing is created. Otherwise 1 when
    // the block is created (or taken over), 0 when not.
    int Create(int size, const QString& name = QString(), bool withSecurity = false);
    // Opens a block another program created, read-only; false (and an empty
    // block) when there is none that may be used. `size` is what the caller
    // expects; the mapping is as large as the object really is.
    bool OpenExisting(int size, const QString& name = QString());
    // Copies into the data area at `offset` (negative: from the end), clamped to
    // the data area: the number of bytes copied, 0 on an opened block.
    int Write(const void* source, int offset, int length);
    // Copies out of an opened block, clamped the same way; the number of bytes.
    int Read(void* destination, int offset, int length) const;
    void Close();
    bool IsCreated() const { return m_created; }
    bool IsOpened() const { return m_opened; }
    // The address of a data byte: offset from the start, or from the end when
    // negative; null outside the data area.
    unsigned char* DataAt(int offset) const;

    int capacity() const { return m_capacity; }
    // The bytes mapped, size word included.
    int mappedSize() const { return m_mapping ? m_mapping->size() : 0; }
    bool openMode() const { return m_openMode; }
    QString name() const { return m_name; }

private:
    std::unique_ptr<SharedMemory::Mapping> m_mapping;
    int m_capacity = 0;
    bool m_created = false;
    bool m_opened = false;
    bool m_openMode = false;
    QString m_name;
};
