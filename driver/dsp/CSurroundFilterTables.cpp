/*
 * Maps an engine type and a set id to response arrays, behind a source object that can be
 * replaced. The built-in lookups turn ids into table positions through SetIndex and TailGroup, and
 * unknown ids end in null instead of an out-of-range read. Current falls back to the built-in
 * source while none is installed.
 */
#include "CSurroundFilterTables.h"

#include "DspFilterTableData.h"

namespace {
const CSurroundFilterSource builtIn;
const CSurroundFilterSource* installed = nullptr;
} // namespace

const float* CSurroundFilterSource::HrtfSet(int type, int setId) const
{
    const int index = CSurroundFilterTables::SetIndex(setId);
    if (type < 1 || type > 3 || index < 0)
        return nullptr;
    // Types count from 1 and the table from 0: type 2 with set 29 reads entry [1][2].
    return DspFilterTableData::SurroundHrtfSets[type - 1][index];
}

const float* CSurroundFilterSource::Tail(int type, int setId, int* taps) const
{
    const int group = CSurroundFilterTables::TailGroup(setId);
    // This exit leaves *taps unwritten, so callers set it beforehand, as LoadSet does with 0.
    if (type < 1 || type > 3 || group < 0)
        return nullptr;
    if (taps)
        *taps = DspFilterTableData::SurroundTailTaps[type - 1][group];
    return DspFilterTableData::SurroundTails[type - 1][group];
}

const float* CSurroundFilterSource::Room(int roomType) const
{
    switch (roomType) {
    case 5:
        return DspFilterTableData::SurroundRooms[0];
    case 10:
        return DspFilterTableData::SurroundRooms[1];
    case 15:
        return DspFilterTableData::SurroundRooms[2];
    case 20:
        return DspFilterTableData::SurroundRooms[3];
    case 30:
        return DspFilterTableData::SurroundRooms[4];
    default:
        return nullptr;
    }
}

const CSurroundFilterSource& CSurroundFilterTables::Current()
{
    return installed ? *installed : builtIn;
}

void CSurroundFilterTables::Install(const CSurroundFilterSource* source)
{
    // Just the pointer is kept, so the source must outlive its installation.
    installed = source;
}

int CSurroundFilterTables::SetIndex(int setId)
{
    static const int ids[9] = {24, 25, 29, 30, 31, 34, 35, 39, 40};
    for (int i = 0; i < 9; ++i)
        if (ids[i] == setId)
            return i;
    return -1;
}

int CSurroundFilterTables::TailGroup(int setId)
{
    switch (setId) {
    case 24: case 29: case 34: case 39:
        return 0;
    case 25: case 30: case 35: case 40:
        return 1;
    case 31:
        return 2;
    default:
        return -1;
    }
}
