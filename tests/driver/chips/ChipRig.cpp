#include "ChipRig.h"

#include "CUSB8427X1FeatureUnit.h"
#include "CUSB8427X1OutputTerminal.h"

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

SimChipOptions ChipRig::options(SimChipFamily family, const char16_t* marker, int code, uint16_t vendor,
    uint16_t product, std::vector<uint16_t> outputs)
{
    SimChipOptions options = SimUsbChips::family(family);
    if (marker)
        options.marker = marker;
    options.hasCode = code != noChipCode;
    options.code = static_cast<uint8_t>(code < 0 ? 0 : code);
    options.vendorId = vendor;
    options.productId = product;
    if (!outputs.empty())
        options.outputTypes = outputs;
    return options;
}

std::unique_ptr<UacDriverRig> ChipRig::make(const SimChipOptions& options)
{
    return std::make_unique<UacDriverRig>(SimUsbChips::makeDevice(options));
}

std::unique_ptr<UacDriverRig> ChipRig::make(const SimChipOptions& options, const SimUsbDescriptorSet& set)
{
    return std::make_unique<UacDriverRig>(SimUsbChips::makeDevice(options, set));
}

CUSBDev* ChipRig::adapter(const UacDriverRig& rig)
{
    IDeviceCommon* common = rig.common();
    return common ? static_cast<CUSBDev*>(static_cast<CHalBase*>(common)) : nullptr;
}

IDeviceCommon* ChipRig::hal(const UacDriverRig& rig)
{
    CUSBDev* usb = adapter(rig);
    return usb ? usb->halCommon() : nullptr;
}

CHalUsbAudio* ChipRig::usbAudio(const UacDriverRig& rig)
{
    IDeviceCommon* common = hal(rig);
    return common ? dynamic_cast<CHalUsbAudio*>(static_cast<CHalBase*>(common)) : nullptr;
}

CHalChip10* ChipRig::chip10(const UacDriverRig& rig)
{
    return dynamic_cast<CHalChip10*>(usbAudio(rig));
}

CHalChip20* ChipRig::chip20(const UacDriverRig& rig)
{
    return dynamic_cast<CHalChip20*>(usbAudio(rig));
}

std::string ChipRig::className(const UacDriverRig& rig)
{
    if (CHalChip10* chip = chip10(rig))
        return chip->row().name;
    if (CHalChip20* chip = chip20(rig))
        return chip->row().name;
    CHalUsbAudio* audio = usbAudio(rig);
    if (dynamic_cast<CHalUAC20*>(audio))
        return "CHalUAC20";
    if (dynamic_cast<CHalUAC10*>(audio))
        return "CHalUAC10";
    return "";
}

std::vector<std::string> ChipRig::unitClasses(const UacDriverRig& rig)
{
    std::vector<std::string> names;
    CHalUsbAudio* audio = usbAudio(rig);
    if (!audio)
        return names;
    // The list runs from the last created to the first.
    for (uint32_t i = audio->descriptorUnitCount(); i > 0; --i) {
        CUSBUAUnit* unit = audio->descriptorUnitAt(i - 1);
        const std::string chip20 = chip20UnitName(unit);
        const char* name = unit->unitClassName();
        names.push_back(!chip20.empty() ? chip20.substr(0, chip20.find('[')) : name ? name : "generic");
    }
    return names;
}

std::string ChipRig::chip20UnitName(CUSBUAUnit* unit)
{
    if (dynamic_cast<CUSB8427X1FeatureUnit*>(unit))
        return "CUSB8427X1FeatureUnit";
    auto* terminal = dynamic_cast<CUSB8427X1OutputTerminal*>(unit);
    if (!terminal)
        return "";
    uint32_t count = 0;
    uint32_t types[CUSB8427X1OutputTerminal::maxTypes] = {};
    terminal->GetTerminalTypeCount(&count);
    terminal->GetTerminalTypeValueArray(types);
    std::string text = "CUSB8427X1OutputTerminal[";
    for (uint32_t i = 0; i < count; ++i)
        text += (i ? "," : "") + std::to_string(types[i]);
    return text + "]";
}

CUSBUAUnit* ChipRig::unit(const UacDriverRig& rig, uint32_t id)
{
    CHalUsbAudio* audio = usbAudio(rig);
    CUSBUAUnit* found = nullptr;
    return audio && NT_SUCCESS(audio->FindDescriptorUnit(id, &found)) ? found : nullptr;
}

std::string ChipRig::streamClass(CUSBStream* stream)
{
    if (!stream)
        return "";
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*stream).name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : typeid(*stream).name();
    std::free(name);
    const bool generic = text == "CUSBStream10Render" || text == "CUSBStream10Capture"
        || text == "CUSBStream20Render" || text == "CUSBStream20Capture";
    return generic ? "generic" : text;
}

std::vector<SimUsbRequestRecord> ChipRig::vendorRequests(const SimUsbDevice& device)
{
    std::vector<SimUsbRequestRecord> vendor;
    for (const SimUsbRequestRecord& record : device.requests())
        if (record.kind == SimUsbRequestRecord::Kind::Urb && record.function == URB_FUNCTION_VENDOR_OTHER)
            vendor.push_back(record);
    return vendor;
}
