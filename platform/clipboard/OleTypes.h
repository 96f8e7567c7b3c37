#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>

class OleStream;
class OleUnknown;

// The records, codes and memory blocks through which this program offers
// virtual files on the clipboard: the data-object side of the shell's file
// transfer (a file group descriptor naming every entry, one stream per file's
// contents). The values are the shell's own, because applications that paste
// such data read exactly these.
namespace ole {

using Result = std::int32_t;
using ClipFormat = std::uint32_t;

constexpr Result S_OK = 0;
constexpr Result S_FALSE = 1;
constexpr Result E_NOTIMPL = static_cast<Result>(0x80004001u);
constexpr Result E_NOINTERFACE = static_cast<Result>(0x80004002u);
constexpr Result E_POINTER = static_cast<Result>(0x80004003u);
constexpr Result E_FAIL = static_cast<Result>(0x80004005u);
constexpr Result E_OUTOFMEMORY = static_cast<Result>(0x8007000Eu);
constexpr Result E_INVALIDARG = static_cast<Result>(0x80070057u);
constexpr Result DV_E_FORMATETC = static_cast<Result>(0x80040064u);
constexpr Result DV_E_LINDEX = static_cast<Result>(0x80040068u);
constexpr Result DV_E_TYMED = static_cast<Result>(0x80040069u);
constexpr Result CLIPBRD_E_CANT_OPEN = static_cast<Result>(0x800401D0u);

inline bool succeeded(Result result) { return result >= 0; }

// Medium kinds (bits: a request may accept several).
constexpr std::uint32_t TYMED_NULL = 0;
constexpr std::uint32_t TYMED_HGLOBAL = 1;
constexpr std::uint32_t TYMED_FILE = 2;
constexpr std::uint32_t TYMED_ISTREAM = 4;
constexpr std::uint32_t TYMED_ISTORAGE = 8;
constexpr std::uint32_t TYMED_GDI = 16;
constexpr std::uint32_t TYMED_MFPICT = 32;
constexpr std::uint32_t TYMED_ENHMF = 64;

constexpr std::uint32_t DVASPECT_CONTENT = 1;

constexpr std::uint32_t DATADIR_GET = 1;
constexpr std::uint32_t DATADIR_SET = 2;

constexpr std::uint32_t STREAM_SEEK_SET = 0;
constexpr std::uint32_t STREAM_SEEK_CUR = 1;
constexpr std::uint32_t STREAM_SEEK_END = 2;

constexpr std::uint32_t DROPEFFECT_COPY = 1;

// Entry flags of a file descriptor: which of its fields are valid.
constexpr std::uint32_t FD_ATTRIBUTES = 0x0004;
constexpr std::uint32_t FD_CREATETIME = 0x0008;
constexpr std::uint32_t FD_ACCESSTIME = 0x0010;
constexpr std::uint32_t FD_WRITESTIME = 0x0020;
constexpr std::uint32_t FD_FILESIZE = 0x0040;
constexpr std::uint32_t FD_PROGRESSUI = 0x4000;

constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;

// Interface identifiers that QueryInterface answers.
const QUuid& iidUnknown();
const QUuid& iidDataObject();
const QUuid& iidStream();
const QUuid& iidEnumFormatEtc();

// A block of global memory: the bytes of a clipboard format. A handle is owned
// by whoever holds it and freed with globalFree (or releaseStgMedium).
struct GlobalBlock
{
    QByteArray bytes;
};
using GlobalHandle = GlobalBlock*;
GlobalHandle globalAlloc(const QByteArray& bytes);
void globalFree(GlobalHandle handle);
// A copy of the block, owned by the caller (the clipboard's duplicate of data).
GlobalHandle duplicateData(GlobalHandle handle);

struct FormatEtc
{
    ClipFormat cfFormat = 0;
    void* ptd = nullptr;              // target device: never used here
    std::uint32_t dwAspect = DVASPECT_CONTENT;
    std::int32_t lindex = -1;
    std::uint32_t tymed = TYMED_NULL;
};

struct StgMedium
{
    std::uint32_t tymed = TYMED_NULL;
    GlobalHandle hGlobal = nullptr;   // TYMED_HGLOBAL and the other handle kinds
    OleStream* pstm = nullptr;        // TYMED_ISTREAM
    OleUnknown* pstg = nullptr;       // TYMED_ISTORAGE
    OleUnknown* pUnkForRelease = nullptr;
};

// Frees what a medium holds: global memory is freed, a stream or storage gets
// one release; with a release owner only the owner is released. The medium is
// left empty.
void releaseStgMedium(StgMedium* medium);

// The process's number for a named clipboard format: the same name always
// gives the same number (0xC000 and up), as the system's registration does.
ClipFormat registerClipboardFormat(const QString& name);
QString clipboardFormatName(ClipFormat format);

} // namespace ole
