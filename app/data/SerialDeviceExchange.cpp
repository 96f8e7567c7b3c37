/*
 * Runs a page's exchanges with its device one after another. While m_running is set, changes,
 * reads and further runs go into m_waiting, and answered() takes the next one once an answer has
 * been delivered. m_changes counts the changes asked, and a read compares it with the count at its
 * own asking to tell whether its answer is still current.
 */
#include "SerialDeviceExchange.h"

#include "BaseDevice.h"

SerialDeviceExchange::SerialDeviceExchange(QObject* context, BaseDevice* device)
    : m_context(context)
    , m_device(device)
{
}

void SerialDeviceExchange::setWorker(ReadDataHandler* worker)
{
    m_worker = worker;
}

bool SerialDeviceExchange::waits(std::function<void()> again)
{
    // Counted whether or not the change has to wait, since a read compares this number with the
    // one it was asked at.
    ++m_changes;
    if (!m_running)
        return false;
    m_waiting.append(std::move(again));
    return true;
}

void SerialDeviceExchange::run(Exchange exchange, Answer answer)
{
    if (!m_device) {
        answer(QVariant());
        return;
    }
    // One at a time: a second one is asked in its turn.
    if (m_running) {
        m_waiting.append([this, exchange = std::move(exchange), answer = std::move(answer)]() mutable {
            run(std::move(exchange), std::move(answer));
        });
        return;
    }
    m_running = true;
    ReadDataHandler::runExchangeOn(m_worker, m_device, m_context, std::move(exchange),
                                   [this, answer = std::move(answer)](const QVariant& result) {
                                       // Cleared before the answer is delivered, because the
                                       // answer may itself call run() and would otherwise be put
                                       // in the queue.
                                       m_running = false;
                                       answer(result);
                                       answered();
                                   });
}

void SerialDeviceExchange::write(std::function<void(BaseDevice*)> write, std::function<void()> written)
{
    run(
        [write = std::move(write)](BaseDevice* device) {
            write(device);
            return QVariant(true);
        },
        [written = std::move(written)](const QVariant& answer) {
            if (answer.isValid())
                written();
        });
}

void SerialDeviceExchange::read(std::function<void()> again, Exchange exchange, Answer answer)
{
    // A read still waiting for its turn reads what this one would.
    if (m_readWaiting && m_readAskedAt == m_changes)
        return;
    const quint64 askedAt = m_changes;
    if (!m_running) {
        startRead(askedAt, std::move(again), std::move(exchange), std::move(answer));
        return;
    }
    m_readWaiting = true;
    m_readAskedAt = askedAt;
    m_waiting.append([this, askedAt, again = std::move(again), exchange = std::move(exchange),
                      answer = std::move(answer)]() mutable {
        // Cleared as its turn comes, so that a read asked from now on is queued as a new one.
        m_readWaiting = false;
        startRead(askedAt, std::move(again), std::move(exchange), std::move(answer));
    });
}

void SerialDeviceExchange::startRead(quint64 askedAt, std::function<void()> again, Exchange exchange, Answer answer)
{
    run(std::move(exchange),
        [this, askedAt, again = std::move(again), answer = std::move(answer)](const QVariant& result) {
            // A read asked at count 4 whose answer arrives at count 5 is dropped, and `again`
            // joins the queue behind that change.
            if (askedAt == m_changes)
                answer(result);
            else
                m_waiting.append(again);
        });
}

void SerialDeviceExchange::answered()
{
    // The answer may have started the next exchange itself.
    if (!m_running && !m_waiting.isEmpty())
        m_waiting.takeFirst()();
}
