#pragma once

#include <QString>
#include <QVector>

#include <functional>

class BaseDevice;
class DeviceRecordSource;
class DeviceRequestQueue;
class LanguageManager;
class PromptManager;
class QObject;
class QQuickView;

// What a page manager is built from when the user enters a device.
struct PageManagerContext
{
    QQuickView* view = nullptr;
    PromptManager* prompt = nullptr;
    LanguageManager* language = nullptr;
    BaseDevice* device = nullptr;
    DeviceRequestQueue* reader = nullptr;
    DeviceRecordSource* handler = nullptr;
    QString name;
    QString connectType;
    // Managers created earlier for the same device, by context property name (the
    // keyboard pages share their service manager).
    std::function<QObject*(const QString& contextName)> earlier;
};

// One page manager of a device type: the context property it is published as,
// the device types (and, for headsets, the models) it serves, how it is created
// and how its read requests are wired to the request worker. The device families
// add their rows when their managers join the program.
struct PageManagerRow
{
    QString contextName;
    QVector<int> deviceTypes;
    // Further test on the model name; empty accepts every model.
    std::function<bool(const QString& deviceName)> acceptsModel;
    std::function<QObject*(const PageManagerContext& context)> create;
    // Connects the manager's request signals to the worker and the worker's result
    // signals to the manager. Every connection must be between these two objects,
    // so that ending the selection can undo them all.
    std::function<void(QObject* manager, QObject* reader)> wire;
    // Called when the device page made for the manager's selection has gone and
    // the selection goes on (the user went back to the device list): what only
    // that page showed can go. The next entry makes managers of its own.
    std::function<void(QObject* manager)> pageGone;
    // Headset managers are children of the device manager; the others have no parent.
    bool childOfDeviceManager = false;
    // Keyboard and mouse managers that re-lay out when the window scale changes.
    bool followsScale = false;
};

// The rows of all page managers, in creation and publication order.
class PageManagerTable
{
public:
    static void addRow(const PageManagerRow& row);
    // The rows for a device of this type and model, in order.
    static QVector<PageManagerRow> rowsFor(int deviceType, const QString& deviceName);
    static QVector<PageManagerRow> rows();
    static void clear();
    // Adds the rows of the page managers that are part of the program, in their
    // order, leaving out names the table already holds. The program's construction
    // calls it once before any device is entered.
    static void addProgramRows();

    // Device types that have a branch of page managers (0, 1, 3, 4, 5, 6).
    static bool isKnownDeviceType(int deviceType);
};
