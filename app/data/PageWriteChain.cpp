#include "PageWriteChain.h"

#include "BaseDevice.h"
#include "ReadDataHandler.h"

#include <memory>

PageWriteChain::PageWriteChain(QObject* context)
    : m_context(context)
{
}

void PageWriteChain::setWorker(ReadDataHandler* worker)
{
    m_worker = worker;
}

void PageWriteChain::tellFailuresWith(std::function<void(const QString&)> tell)
{
    m_tell = std::move(tell);
}

bool PageWriteChain::waits(std::function<void()> again)
{
    if (m_writing == 0)
        return false;
    m_waiting.append(std::move(again));
    return true;
}

bool PageWriteChain::write(BaseDevice* device, std::function<bool(BaseDevice*)> exchange,
                           std::function<void(bool)> then, const QString& failure)
{
    const auto tell = [tell = m_tell, failure] {
        if (tell && !failure.isEmpty())
            tell(failure);
    };
    if (!device) {
        tell();
        then(false);
        return false;
    }
    // Answered at once without a worker; otherwise still on its way here.
    auto answer = std::make_shared<int>(-1);
    ++m_writing;
    // A write that names its failure is answered also when the page has gone
    // meanwhile (the worker outlives every page); the page itself only while it is there.
    QObject* answeredWhile = !failure.isEmpty() && m_worker ? static_cast<QObject*>(m_worker.data()) : m_context.data();
    ReadDataHandler::runWriteOn(m_worker, device, answeredWhile, std::move(exchange),
                                [this, page = m_context, then, answer, tell](bool accepted) {
        if (!accepted)
            tell();
        // The chain is the page's: gone with it, and the changes it kept waiting too.
        if (!page)
            return;
        *answer = accepted ? 1 : 0;
        --m_writing;
        then(accepted);
        // The next change is made once nothing waits for an answer any more,
        // from what this answer left on the page; one that writes nothing
        // lets the one after it go on.
        while (m_writing == 0 && !m_waiting.isEmpty())
            m_waiting.takeFirst()();
    });
    return *answer != 0;
}
