#pragma once

#include <QSet>

// The user's writes of a page that came while the page's read of the device was
// on its way. The request worker may have read the device before such a write;
// that answer then carries the value the write replaced, and applied it would put
// the control back although the device holds the user's value. The first answer
// after a write leaves the written fields alone (a read that ran after the write
// brings the same value); the answers of later reads are taken whole.
class WritesDuringRead
{
public:
    // The page asked for its read.
    void readAsked();
    // The device took the user's value of `field`.
    void written(const void* field);
    // Whether the answer arriving now may set `field`.
    bool takes(const void* field) const;
    // The answer arrived: the next one is taken whole.
    void answered();

private:
    bool m_asked = false;
    QSet<const void*> m_written;
};
