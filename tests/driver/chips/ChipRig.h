#pragma once
// A simulated chip loaded through the driver's entry points, and what the
// chip tests read of it: the hardware class by name, the class's device
// interface, the chip units and streams by their class names, the vendor
// requests the chip saw.
#include "CHalChip10.h"
#include "CHalChip20.h"
#include "CUSBDev.h"
#include "SimUsbChips.h"
#include "UacDriverRig.h"

#include <memory>
#include <string>
#include <vector>

// A chip that reports no variant code, in the tests' tables of cases.
constexpr int noChipCode = -1;

class ChipRig
{
public:
    // The family's chip with the marker (null: the family's own), code and ids;
    // the output terminal types when given.
    static SimChipOptions options(SimChipFamily family, const char16_t* marker, int code, uint16_t vendor,
        uint16_t product, std::vector<uint16_t> outputs = {});
    static std::unique_ptr<UacDriverRig> make(const SimChipOptions& options);
    static std::unique_ptr<UacDriverRig> make(const SimChipOptions& options, const SimUsbDescriptorSet& set);

    static CUSBDev* adapter(const UacDriverRig& rig);
    // The hardware class's IDeviceCommon (null when none was created).
    static IDeviceCommon* hal(const UacDriverRig& rig);
    // "CHal410B" and the like; "" without a class.
    static std::string className(const UacDriverRig& rig);
    static CHalChip10* chip10(const UacDriverRig& rig);
    static CHalChip20* chip20(const UacDriverRig& rig);
    static CHalUsbAudio* usbAudio(const UacDriverRig& rig);
    // The class names of the descriptor units in creation order ("generic" for the generic units).
    static std::vector<std::string> unitClasses(const UacDriverRig& rig);
    // "CUSB8427X1FeatureUnit", "CUSB8427X1OutputTerminal[types]", or "" for another unit.
    static std::string chip20UnitName(CUSBUAUnit* unit);
    // The descriptor unit of the id, null when none.
    static CUSBUAUnit* unit(const UacDriverRig& rig, uint32_t id);
    // The engine's class name ("generic" for the generic engine).
    static std::string streamClass(CUSBStream* stream);
    // The vendor requests the device saw, in order.
    static std::vector<SimUsbRequestRecord> vendorRequests(const SimUsbDevice& device);
};
