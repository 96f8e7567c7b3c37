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

bool PageWriteChain::waits(std::function<void()> again)
{
    if (m_writing == 0)
        return false;
    m_waiting.append(std::move(again));
    return true;
}

bool PageWriteChain::write(BaseDevice* device, std::function<bool(BaseDevice*)> exchange,
                           std::function<void(bool)> then)
{
    if (!device) {
        then(false);
        return false;
    }
    // Answered at once without a worker; otherwise still on its way here.
    auto answer = std::make_shared<int>(-1);
    ++m_writing;
    ReadDataHandler::runWriteOn(m_worker, device, m_context, std::move(exchange), [this, then, answer](bool accepted) {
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
