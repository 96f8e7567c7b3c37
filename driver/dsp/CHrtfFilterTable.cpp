#include "CHrtfFilterTable.h"

#include "DspFilterTableData.h"

namespace {
const HrtfFilterRow* installed48000 = nullptr;
const HrtfFilterRow* installed44100 = nullptr;
} // namespace

const HrtfFilterRow* CHrtfFilterTable::Rows48000()
{
    return installed48000 ? installed48000 : DspFilterTableData::HrtfRows48000;
}

const HrtfFilterRow* CHrtfFilterTable::Rows44100()
{
    return installed44100 ? installed44100 : DspFilterTableData::HrtfRows44100;
}

const HrtfFilterRow* CHrtfFilterTable::ForRate(int sampleRate)
{
    if (sampleRate == 48000)
        return Rows48000();
    if (sampleRate == 44100)
        return Rows44100();
    return nullptr;
}

void CHrtfFilterTable::Install(const HrtfFilterRow* rows48000, const HrtfFilterRow* rows44100)
{
    installed48000 = rows48000;
    installed44100 = rows44100;
}
