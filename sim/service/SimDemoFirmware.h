#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class SimFirmwareService;
class SimHidBackend;

// The firmware the demo offers: for each simulated device that its settings
// page can update, a manifest of one newer version and its package, made for
// the device's update interface (its boot loader takes it and then runs it).
// With the simulator behind the HID layer the demo program starts its own
// service with them on 127.0.0.1, names it as its firmware service (the
// settings file's own address still comes first) and trusts its certificate in
// that run only.
class SimDemoFirmware
{
public:
    // The version every offer publishes: newer than any demo device's.
    static const QString OfferedVersion;

    // A package's files: names and bytes.
    using Files = QList<QPair<QString, QByteArray>>;
    // One device's offer: the service's folder (the model's name) and the
    // package of the update, served as "<folder>/app.zip".
    // The manifest names the version and the package with versionKey and
    // urlKey: the main firmware's, or a part's of its own (a station's screen).
    struct Offer
    {
        QString folder;
        QString serial;
        Files files;
        QString versionKey = QStringLiteral("FirmwareVersion");
        QString urlKey = QStringLiteral("FirmwareURL");
        // What the device runs once it took the package, where that is not
        // the package's one image (a NearLink part runs the images it burned).
        QByteArray image;
    };

    // The offers for the devices of backend, one a device that can be updated.
    static QList<Offer> offers(const SimHidBackend& backend);
    // The files that serve the offers: each offer's manifest and package, by
    // their paths below the firmware area. Any thread.
    static QMap<QString, QByteArray> files(const QList<Offer>& offers);
    // Starts the demo's service for backend and names it to this program as
    // its firmware service at once; null (and error says why) when it cannot
    // listen. It answers once ready() (its certificate and packages are made
    // on its own thread, the offers read from backend there too, and the
    // certificate is trusted in this run there); a certificate that cannot be
    // made is logged then. backend outlives the service.
    static std::unique_ptr<SimFirmwareService> startForDemo(const SimHidBackend& backend, QString* error);
    // The image a device runs once it took its offer.
    static QByteArray imageOf(const Offer& offer);

    // A zip archive of files, stored as the maker's packages are (deflated);
    // empty when it cannot be written.
    static QByteArray zip(const Files& files);
};
