#include "QuitSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The writing end is all the handler touches: a write of one byte is
// async-signal-safe.
int quitPipe[2] = {-1, -1};

void onQuitSignal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    const ssize_t written = ::write(quitPipe[0], &byte, 1);
    (void)written;
}

constexpr int quitSignalNumbers[] = {SIGTERM, SIGINT};
} // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent)
{
    if (quitPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, quitPipe) != 0)
        return;
    ::fcntl(quitPipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(quitPipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(quitPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readPending);
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : quitSignalNumbers)
        ::sigaction(number, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    if (!m_notifier)
        return;
    for (int number : quitSignalNumbers)
        ::signal(number, SIG_DFL);
    delete m_notifier;
    ::close(quitPipe[0]);
    ::close(quitPipe[1]);
    quitPipe[0] = quitPipe[1] = -1;
}

void QuitSignals::readPending()
{
    unsigned char byte = 0;
    while (::read(quitPipe[1], &byte, 1) == 1)
        emit quitRequested(int(byte));
}
