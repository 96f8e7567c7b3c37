#pragma once

#include "SharedMemory.h"

#include <QString>

#include <memory>

// A named shared block of the sound kit's form: bytes 0 to 3 hold the data size
// (the total size minus 4, little-endian), the data area follows. The creator
// writes the size word and the data; a reader opens the block read-only.
//
// A block that exists already under the name (left behind by a kbay that
// crashed) is taken over when it is this user's and of the size asked for;
// another user's block, or one of another size, is refused with a log line, so
// nobody else can hand this program memory that it then fills. The block is
// removed when closed.
class SharedBlock
{
public:
    static constexpr int SizeWordBytes = 4;

    SharedBlock() = default;
    ~SharedBlock();
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    // `secured` is kept for the kit's form: the block is always readable and
    // writable by its creating user only.
    void create(unsigned size, const QString& name, bool secured);
    // Copies into the data area at `offset` (negative: from the end), clamped
    // to the data area; nothing without a created block.
    void write(const void* data, int offset, int count);
    void close();

    bool isCreated() const { return m_created; }
    int size() const { return m_size; }
    QString name() const { return m_name; }

private:
    std::unique_ptr<SharedMemory::Mapping> m_mapping;
    int m_size = 0;
    bool m_created = false;
    QString m_name;
};
