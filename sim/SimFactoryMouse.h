#pragma once

#include "SimMemoryDevice.h"
#include "SimRefusalScript.h"

// A wired mouse on the production line (the nRF54-class mice, the Realtek and
// NearLink mice on their cable). Over the memory commands of SimMemoryDevice it
// answers the restart (header byte 0xA7, counted) and the nRF54-class sensor
// query 06 FF A3 01 (the sensor code in reply byte 8). The CH585 variant takes
// its memory writes only as the module-memory write (header byte 0xE4) and
// refuses the ordinary one, so a procedure that sends the wrong command leaves
// the memory untouched. Any command can be refused by its first bytes.
class SimFactoryMouse : public SimMemoryDevice
{
public:
    enum class MemoryWrite { DeviceMemory, ModuleMemory };
    static constexpr quint8 Restart = 0xA7;
    static constexpr quint8 ModuleWrite = 0xE4;

    SimFactoryMouse(quint16 vendorId, quint16 productId, int interfaceNumber, quint16 usage,
                    MemoryWrite write = MemoryWrite::DeviceMemory, quint8 prefix = 0xFF);

    // Refuses (status 0) the reports that start with `start` (see SimRefusalScript).
    void refuse(const QByteArray& start, int skip = 0, int times = SimRefusalScript::Forever);
    void setSensorCode(quint8 code);
    int restartCount() const;

protected:
    bool handleFamilyCommand(const QByteArray& report) override;

private:
    void answer(quint8 status, const QByteArray& report);

    MemoryWrite m_write;
    SimRefusalScript m_refusals;
    quint8 m_sensorCode = 0;
    int m_restarts = 0;
};
