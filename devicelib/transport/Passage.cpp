#include "Passage.h"

#include <cstring>

Passage::Passage(QObject* parent) : QObject(parent) {}

Passage::~Passage() = default;

// The defaults report failure: a transport that cannot write must never look as
// if the write went through.
int Passage::write(const unsigned char*, unsigned short)
{
    return -1;
}

bool Passage::read2000ms(unsigned char*, unsigned short)
{
    return false;
}

bool Passage::read10ms(unsigned char*, unsigned short)
{
    return false;
}

bool Passage::read50ms(unsigned char*, unsigned short)
{
    return false;
}

void Passage::openDevice(QString, QString) {}

bool Passage::linkMACAddress(QString, QString)
{
    return false;
}

void Passage::listenDevice() {}

int Passage::getInputReport(unsigned char*, unsigned short)
{
    return -1;
}

unsigned char* Passage::recvBuffer()
{
    return replyBuffer;
}

bool Passage::readReport(unsigned char*, unsigned short)
{
    return false;
}

int Passage::clearRecvBuffer()
{
    std::memset(multiPacketBuffer, 0, sizeof multiPacketBuffer);
    return 0;
}

bool Passage::openDevicePath(QString)
{
    return false;
}

void Passage::openDeviceBySerial(int, int, QString) {}

void Passage::openReportDeviceBySerial(int, int, QString, QString) {}

QVariantList Passage::getDeviceListByUsagePage(unsigned short, unsigned short, unsigned short,
                                               unsigned short)
{
    return {};
}

int Passage::discardQueuedInput()
{
    return 0;
}
