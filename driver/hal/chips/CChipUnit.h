#pragma once
// A chip's own terminal, feature or selector unit, until the units bring a
// class per chip: a descriptor unit built as the generic 2.0 one, under the chip
// class's name, with the terminal types the chip terminal lists and the DSP
// flag of the 8315 kind. A chip terminal asks the hardware class for the
// endpoint record of every type it lists while it is built.
#include "CUSB20DescriptorUnit.h"

class CChipUnit : public CUSB20DescriptorUnit
{
public:
    static constexpr uint32_t maxTypes = 3;

    CChipUnit(IUnknown* outer, uint32_t ordinal, uint32_t version, uint32_t tag, const char* className);

    // The types the terminal lists (first: its current type) and its DSP
    // flag; set before Init.
    void setTerminalTypes(const uint32_t* types, uint32_t count);
    void setDspFlag(uint32_t flag) { m_dspFlag = flag; }

    NTSTATUS Init(const uint8_t* descriptor, CHalBase* hal) override;

    const char* className() const { return m_className; }
    const char* unitClassName() const override { return m_className; }
    uint32_t terminalTypeCount() const { return m_typeCount; }
    uint32_t terminalType(uint32_t index) const { return index < m_typeCount ? m_types[index] : 0; }
    uint32_t dspFlag() const { return m_dspFlag; }

private:
    const char* m_className;
    uint32_t m_types[maxTypes] = {};
    uint32_t m_typeCount = 0;
    uint32_t m_dspFlag = 0;
};
