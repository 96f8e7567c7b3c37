/*
 * Puts a ReadDataHandler thread behind the DeviceRequestQueue interface. Requests are passed to
 * the worker, and its results return as signals relayed under the interface's names. The current
 * device and the pause are kept twice, in the base class and in the worker, so both have to be set
 * together.
 */
#include "PipelineRequestQueue.h"

#include "ReadDataHandler.h"

PipelineRequestQueue::PipelineRequestQueue(QObject* parent)
    : DeviceRequestQueue(parent)
    , m_reader(new ReadDataHandler)
{
    connect(m_reader, &ReadDataHandler::emitFwVersionChanged, this, &DeviceRequestQueue::emitFwVersionChanged);
    connect(m_reader, &ReadDataHandler::writeProgressChanged, this, &DeviceRequestQueue::writeProgressChanged);
    connect(m_reader, &ReadDataHandler::writeDataError, this, &DeviceRequestQueue::writeDataError);
    connect(m_reader, &ReadDataHandler::emitReadDeviceData, this, &DeviceRequestQueue::emitReadDeviceData);
}

PipelineRequestQueue::~PipelineRequestQueue()
{
    // Clearing the pause also drops what is queued, before the worker goes.
    m_reader->setPaused(false);
    delete m_reader;
}

void PipelineRequestQueue::setDevice(BaseDevice* device)
{
    // The base class learns of the device before the worker does, so its record is already current
    // when the worker starts on the new device.
    DeviceRequestQueue::setDevice(device);
    m_reader->setDevice(device);
}

void PipelineRequestQueue::setPaused(bool paused)
{
    // Noted in the base class first, for the same reason as in setDevice.
    notePaused(paused);
    m_reader->setPaused(paused);
}

void PipelineRequestQueue::clearTaskQueue()
{
    m_reader->clearTaskQueue();
}

void PipelineRequestQueue::start()
{
    m_reader->start(QThread::InheritPriority);
}

QObject* PipelineRequestQueue::worker()
{
    return m_reader;
}

ReadDataHandler* PipelineRequestQueue::reader() const
{
    // Borrowed by the caller: the worker is deleted with this queue.
    return m_reader;
}

void PipelineRequestQueue::setReadFwVersion()
{
    m_reader->setReadFwVersion();
}

void PipelineRequestQueue::requestFullRead(QString fileName)
{
    // Every read task with its pause: on the worker, answered by signal.
    m_reader->setReadDeviceData(fileName);
}

void PipelineRequestQueue::requestProfileWrite(QVariantMap dataMap, int writeType)
{
    m_reader->writeDeviceData(dataMap, writeType);
}
