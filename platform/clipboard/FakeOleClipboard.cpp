#include "FakeOleClipboard.h"

#include "OleDataObject.h"

FakeOleClipboard::~FakeOleClipboard()
{
    releaseContent();
}

ole::Result FakeOleClipboard::initialize()
{
    return ole::S_OK;
}

ole::Result FakeOleClipboard::setClipboard(OleDataObject* object, const QString& pasteFolder)
{
    ++setCalls_;
    if (lockedCalls_ > 0) {
        --lockedCalls_;
        return ole::CLIPBRD_E_CANT_OPEN;
    }
    if (object)
        object->AddRef();
    releaseContent();
    content_ = object;
    pasteFolder_ = pasteFolder;
    return ole::S_OK;
}

void FakeOleClipboard::releaseContent()
{
    OleDataObject* old = content_;
    content_ = nullptr;
    if (old)
        old->Release();
}

void FakeOleClipboard::reset()
{
    releaseContent();
    pasteFolder_.clear();
    lockedCalls_ = 0;
    setCalls_ = 0;
}
