#pragma once

// Whether the program's request worker has settled. Entering a device starts
// the pages' own read chains, and the worker gives only the latest kind of
// request its answer, so a test's read overlapping a chain's next step would
// lose its answer: rigs wait for this before they read.

#include "ReadDataHandler.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QTest>

namespace WorkerQuiet {

// True once the worker has nothing queued or running and the answers it sent
// have been handled without asking for more. A task leaves the queue after its
// answer is sent: handling the posted answers shows whether they asked for more.
inline bool isQuiet(ReadDataHandler* reader)
{
    if (reader->queuedTaskCount() != 0)
        return false;
    QCoreApplication::processEvents();
    return reader->queuedTaskCount() == 0;
}

// Waits until the reads started so far are over.
inline bool waitUntilQuiet(ReadDataHandler* reader)
{
    return QTest::qWaitFor([reader] { return isQuiet(reader); }, TestWait::Ms);
}

} // namespace WorkerQuiet
