/*
 * Holds what a chip model works on: the faults scripted per frame index, the accepted frames, the
 * flash and the running image. None of the methods takes a lock, so the calling model has to
 * serialise them.
 */
#include "SimBootLoader.h"

#include <algorithm>

SimBootLoader::SimBootLoader(const QByteArray& runningImage) : m_running(runningImage) {}

void SimBootLoader::scriptFault(int frame, Fault fault)
{
    if (fault == Fault::None)
        m_faults.remove(frame);
    else
        m_faults.insert(frame, fault);
}

void SimBootLoader::scriptLastFrameFault(Fault fault)
{
    m_lastFault = fault;
}

void SimBootLoader::clearFaults()
{
    m_faults.clear();
    m_lastFault = Fault::None;
}

SimBootLoader::Fault SimBootLoader::takeFrame()
{
    // take() removes the fault as it reads it and gives Fault::None for an unscripted index; the
    // count advances either way.
    return m_faults.take(m_framesTaken++);
}

SimBootLoader::Fault SimBootLoader::lastFrameFault()
{
    const Fault fault = m_lastFault;
    m_lastFault = Fault::None;
    return fault;
}

void SimBootLoader::accept(const QByteArray& frame)
{
    m_accepted.append(frame);
}

void SimBootLoader::clearRecord()
{
    m_accepted.clear();
    m_framesTaken = 0;
}

void SimBootLoader::eraseFlash(int size)
{
    m_flash = QByteArray(qMax(0, size), char(0xFF));
}

void SimBootLoader::writeFlash(int offset, const QByteArray& bytes)
{
    if (offset < 0)
        return;
    const int end = offset + bytes.size();
    // With 6 bytes of flash, 4 bytes written at offset 10 make it 14 long, with 0xFF in bytes 6 to
    // 9.
    if (m_flash.size() < end) {
        // Erased flash reads 0xFF up to the new bytes.
        const int before = m_flash.size();
        m_flash.resize(end);
        if (offset > before)
            std::fill(m_flash.begin() + before, m_flash.begin() + offset, char(0xFF));
    }
    std::copy(bytes.constBegin(), bytes.constEnd(), m_flash.begin() + offset);
}

void SimBootLoader::restart(int size)
{
    // A size beyond the end of the flash runs all of it.
    m_running = size < 0 ? m_flash : m_flash.left(size);
    m_inBootLoader = false;
    ++m_restarts;
}
