#include "SimDemoFirmware.h"

#include "AppConstants.h"
#include "FirmwareUpgradeTelink.h"
#include "FwpkgBuilder.h"
#include "SimFirmwareService.h"
#include "SimHeadset.h"
#include "SimHidBackend.h"
#include "SimMouse.h"
#include "SimNearLinkBootMode.h"
#include "SimNordic52Mouse.h"
#include "SimNordic54Mouse.h"
#include "SimNrfDfuBootLoader.h"
#include "SimScreenController.h"
#include "SimStation.h"
#include "SimMemoryDevice.h"
#include "SimVirovedModule.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>
#include <quazip5/quazipnewinfo.h>

const QString SimDemoFirmware::OfferedVersion = QStringLiteral("99.0");

namespace {

// The version the images below carry where their format holds one.
constexpr quint8 ImageMajor = 99;
constexpr quint8 ImageMinor = 0;
constexpr quint32 SerialImageVersion = 0x6300;

// Bytes of an image body: long enough for many frames of every transfer.
QByteArray body(int size, int seed)
{
    QByteArray bytes;
    bytes.reserve(size);
    for (int i = 0; i < size; ++i)
        bytes.append(char((i * seed + 3) & 0xFF));
    return bytes;
}

// A Telink image: its size field holds its own size.
QByteArray telinkImage()
{
    QByteArray image = body(4096, 13);
    qToLittleEndian<quint32>(quint32(image.size()), image.data() + FirmwareUpgradeTelink::SizeFieldOffset);
    return image;
}

// The boot mode behind a NearLink part, or null.
std::shared_ptr<SimNearLinkBootMode> nearLinkBootModeOf(const SimDevice& device)
{
    for (const std::shared_ptr<SimDevice>& companion : device.companionDevices()) {
        if (auto bootMode = std::dynamic_pointer_cast<SimNearLinkBootMode>(companion))
            return bootMode;
    }
    return nullptr;
}

// A NearLink package: the loader (which a part on its cable keeps) and the
// application and data images, burned one after the other from address 0, so
// that the part's flash holds them in that order.
SimDemoFirmware::Offer nearLinkOffer(SimDemoFirmware::Offer offer)
{
    const QByteArray app = body(5000, 3);
    const QByteArray data = body(2000, 19);
    FwpkgBuilder builder;
    builder.images = {FwpkgBuilder::image("loader", 0, body(512, 23), 0), FwpkgBuilder::image("app", 1, app, 0),
                      FwpkgBuilder::image("nv", 6, data, quint32(app.size()))};
    offer.files = {{QString(offer.folder).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral("_V99.0.fwpkg"),
                    builder.build()}};
    offer.image = app + data;
    return offer;
}

// A Realtek package's image: its offer (the component, the force bits set by
// the upgrader) and its payload records of at most 52 bytes, each with its
// absolute address and length.
SimDemoFirmware::Offer realtekOffer(SimDemoFirmware::Offer offer)
{
    constexpr int RecordBytes = 52;
    constexpr quint32 ImageBase = 0x00801000;
    const QByteArray image = body(RecordBytes * 8, 29);
    QByteArray payload;
    for (int at = 0; at < image.size(); at += RecordBytes) {
        const QByteArray record = image.mid(at, RecordBytes);
        QByteArray address(4, '\0');
        qToLittleEndian<quint32>(ImageBase + quint32(at), address.data());
        payload += address + char(record.size()) + record;
    }
    const QByteArray offerBytes = QByteArray::fromHex("0000") + char(SimRealtekCfuTarget::AppComponent)
        + QByteArray::fromHex("5a09000000000000000000000a");
    offer.files = {{QStringLiteral("ImgPacketFile.offer.bin"), offerBytes},
                   {QStringLiteral("ImgPacketFile.payload.bin"), payload}};
    offer.image = image;
    return offer;
}

// The name of the station whose screen controller screen is (its ids).
QString stationOf(const SimHidBackend& backend, const SimDevice& screen)
{
    for (const std::shared_ptr<SimDevice>& device : backend.devices()) {
        if (std::dynamic_pointer_cast<SimStation>(device) && device->vendorId() == screen.vendorId()
            && device->productId() == screen.productId())
            return device->productName();
    }
    return QString();
}

} // namespace

QList<SimDemoFirmware::Offer> SimDemoFirmware::offers(const SimHidBackend& backend)
{
    QList<Offer> found;
    for (const std::shared_ptr<SimDevice>& device : backend.devices()) {
        Offer offer{device->productName(), device->serialNumber(), {}};
        const auto memory = std::dynamic_pointer_cast<SimMemoryDevice>(device);
        if (memory && nearLinkBootModeOf(*memory)) {
            // A mouse whose NearLink part burns a package in its boot mode.
            offer = nearLinkOffer(offer);
        } else if (memory && !memory->otaPath().isEmpty()) {
            // A Telink mouse or keyboard with the update collection of its boot code.
            offer.files = {{offer.folder + QStringLiteral("_V99.0.bin"), telinkImage()}};
        } else if (auto mouse = std::dynamic_pointer_cast<SimMouse>(device); mouse && !mouse->cfuPath().isEmpty()) {
            // A Realtek mouse with its chip's update collection: the app image.
            offer = realtekOffer(offer);
        } else if (std::dynamic_pointer_cast<SimNordic54Mouse>(device)) {
            offer.files = {{QStringLiteral("app.bin"), body(2500, 7)}};
        } else if (std::dynamic_pointer_cast<SimNordic52Mouse>(device)) {
            const QByteArray image = body(9000, 5);
            offer.files = {{QStringLiteral("app.bin"), image},
                           {QStringLiteral("app.dat"), SimNrfDfuBootLoader::initPacket(SerialImageVersion, image, "KBAY")}};
        } else if (auto headset = std::dynamic_pointer_cast<SimHeadset>(device)) {
            if (!headset->hasVirovedModule())
                continue;
            offer.files = {{offer.folder + QStringLiteral("_V99.0.bin"),
                            SimVirovedModule::image(ImageMajor, ImageMinor, body(2500, 11))}};
        } else if (std::dynamic_pointer_cast<SimScreenController>(device)) {
            // A station's screen, offered in its station's folder, which
            // serves one manifest: the screen's.
            const QString station = stationOf(backend, *device);
            if (station.isEmpty())
                continue;
            offer.folder = station;
            offer.versionKey = QStringLiteral("ScreenVersion");
            offer.urlKey = QStringLiteral("ScreenURL");
            offer.files = {{QStringLiteral("SCREEN.Bin"), body(3000, 17)}};
            for (int i = found.size() - 1; i >= 0; --i) {
                if (found.at(i).folder == station)
                    found.removeAt(i);
            }
        } else {
            continue;
        }
        found << offer;
    }
    return found;
}

QMap<QString, QByteArray> SimDemoFirmware::files(const QList<Offer>& offers)
{
    QMap<QString, QByteArray> served;
    for (const Offer& offer : offers) {
        const QByteArray package = zip(offer.files);
        if (package.isEmpty())
            continue;
        const QJsonObject entry{{offer.versionKey, OfferedVersion}, {offer.urlKey, "app.zip"}};
        served.insert(offer.folder + QStringLiteral("/version.json"),
                      QJsonDocument(QJsonObject{{"Device", QJsonArray{entry}}}).toJson());
        served.insert(offer.folder + QStringLiteral("/app.zip"), package);
    }
    return served;
}

std::unique_ptr<SimFirmwareService> SimDemoFirmware::startForDemo(const SimHidBackend& backend, QString* error)
{
    auto service = std::make_unique<SimFirmwareService>();
    // The offers read the simulated devices, and their packages are packed,
    // with the certificate on the service's thread (the devices may still be
    // arriving: the bus makes it wait for them); the certificate is trusted
    // there as soon as it is made. The backend outlives the service.
    SimFirmwareService::Setup setup;
    setup.files = [&backend] { return files(offers(backend)); };
    setup.trustInThisRun = true;
    if (!service->start(std::move(setup))) {
        if (error)
            *error = service->error();
        return nullptr;
    }
    SimFirmwareService* started = service.get();
    QObject::connect(started, &SimFirmwareService::ready, started, [started] {
        if (!started->error().isEmpty())
            qCritical("Simulated firmware service not started: %s", qPrintable(started->error()));
    });
    AppConstants::setServiceStandIn(AppConstants::Service::Firmware, service->firmwareBaseUrl());
    return service;
}

QByteArray SimDemoFirmware::imageOf(const Offer& offer)
{
    if (!offer.image.isEmpty())
        return offer.image;
    for (const auto& file : offer.files) {
        if (!file.first.endsWith(QLatin1String(".dat")))
            return file.second;
    }
    return QByteArray();
}

QByteArray SimDemoFirmware::zip(const Files& files)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    {
        QuaZip archive(&buffer);
        if (!archive.open(QuaZip::mdCreate))
            return QByteArray();
        for (const auto& file : files) {
            QuaZipFile entry(&archive);
            if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(file.first))
                || entry.write(file.second) != file.second.size())
                return QByteArray();
            entry.close();
            if (entry.getZipError() != UNZ_OK)
                return QByteArray();
        }
        archive.close();
        if (archive.getZipError() != UNZ_OK)
            return QByteArray();
    }
    return bytes;
}
