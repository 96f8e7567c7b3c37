#pragma once

#include "OleClipboard.h"

// A clipboard for tests that holds the data object itself: it can stay locked
// by "another program" for a number of calls, and let go of its content as when
// another program copies something.
class FakeOleClipboard : public OleClipboard
{
public:
    ~FakeOleClipboard() override;

    ole::Result initialize() override;
    ole::Result setClipboard(OleDataObject* object, const QString& pasteFolder) override;

    // The next `calls` calls of setClipboard fail with CLIPBRD_E_CANT_OPEN.
    void lockFor(int calls) { lockedCalls_ = calls; }
    int setCalls() const { return setCalls_; }
    OleDataObject* content() const { return content_; }
    QString pasteFolder() const { return pasteFolder_; }
    // Another program took the clipboard: the content is released.
    void releaseContent();
    // Empty, unlocked, no calls counted.
    void reset();

private:
    OleDataObject* content_ = nullptr;
    QString pasteFolder_;
    int lockedCalls_ = 0;
    int setCalls_ = 0;
};
