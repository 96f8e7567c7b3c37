#pragma once

#include <QString>

// The values of the kit's machine key (KitProcess::KitKey) that hold the three
// parameter blocks as REG_BINARY, and the host program's folder.
namespace KitStoredBlocks {

inline QString headerValue()
{
    return QStringLiteral("{F5530E75-A2A5-43E8-B9DF-1A1E225B5D1A}");
}
inline QString processingValue()
{
    return QStringLiteral("{6F8E9E8B-C370-48D3-A20E-D1CA1D61BB3C}");
}
inline QString gainsValue()
{
    return QStringLiteral("{983E6A3C-E1AE-49BD-9E50-8FCB108C3F8D}");
}
inline QString installPathValue()
{
    return QStringLiteral("InstallPath");
}

} // namespace KitStoredBlocks
