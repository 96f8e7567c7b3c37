#pragma once

// The running program's cross-screen mouse (a simulated LW760 through its
// receiver, paired with three PCs' receivers) and, in LAN mode with clipboard
// sharing on, the other PC its user pairs with through the Cross-device page's
// question: this PC's clipboard link over a played LAN at .2 of the sharing
// rig's subnet, the other PC a second controller at .3 that hears this one.

#include "CloudClipboardRig.h"
#include "FakeLanNode.h"
#include "KCloudClipboardPairing.h"
#include "MsCrossScreenManager.h"
#include "ProgramRig.h"
#include "SimTelinkMouse.h"

#include <QQuickItem>
#include <QTest>

#include <memory>

namespace CrossScreenLanPairing {

constexpr int CrossScreenPage = 50;

inline QVector<quint32> pcReceivers()
{
    return {0x1A2B3C01, 0x1A2B3C02, 0x1A2B3C03};
}

inline std::shared_ptr<SimTelinkMouse> plug(ProgramRig& rig)
{
    auto mouse = std::make_shared<SimTelinkMouse>(0x24AE, ProgramRig::Lw760Receiver, QStringLiteral("SIMLW760RUN"),
                                                  0xA5);
    mouse->addInterface(1, {0x0E, 0x02});
    mouse->setCrossScreen(pcReceivers(), {2, 0, 1}, 0, 0);
    rig.backend.addDevice(mouse);
    return mouse;
}

// Enters the listed mouse and opens its Cross-device page: the page, shown.
inline QQuickItem* openPage(ProgramRig& rig, const QString& path)
{
    if (!rig.waitListedAndOpen(path) || !rig.enter(path) || !rig.showPage(CrossScreenPage))
        return nullptr;
    QQuickItem* page = nullptr;
    QTest::qWaitFor([&] {
        page = rig.shown(QStringLiteral("MsCrossScreenPage"));
        return page && page->isVisible();
    }, ProgramRig::WaitMs);
    return page;
}

inline QQuickItem* visible(QQuickItem* in, const char* name)
{
    QQuickItem* item = in ? ProgramRig::shownIn(in, QString::fromLatin1(name)) : nullptr;
    return item && item->isVisible() ? item : nullptr;
}

// LAN mode and clipboard sharing on, the mouse plugged in and its page open,
// the other PC heard (receiver 1a2b3c02, "PC-B") and paired through the page's
// question, accepted on both. The caller installed the host name "PC-A"; a
// failed check ends the caller's test (QTest::currentTestFailed()).
inline void pair(ProgramRig& rig, CloudClipboardRig& sharing, CloudClipboardRig& other,
                 std::shared_ptr<SimTelinkMouse>& mouse)
{
    rig.settings()->setValue(QStringLiteral("isLanMode"), QStringLiteral("true"));
    rig.settings()->setValue(QStringLiteral("isClipboardEnabled"), QStringLiteral("true"));
    rig.settings()->setValue(QStringLiteral("isCrossScreenEnabled"), QStringLiteral("true"));
    mouse = plug(rig);
    QQuickItem* page = openPage(rig, QString::fromUtf8(mouse->commandPath()));
    QVERIFY(page);
    auto* manager = rig.page<MsCrossScreenManager>("ms_crossScreen_manager");
    QVERIFY(manager);
    QTRY_VERIFY_WITH_TIMEOUT(manager->isLanMode() && manager->isClipboardEnabled() && manager->isCrossScreenEnabled(),
                             ProgramRig::WaitMs);

    KCloudClipboard* controller = sharing.controller.get();
    QTRY_VERIFY_WITH_TIMEOUT(controller->isRunning() && sharing.lan, ProgramRig::WaitMs);
    // The mouse's product id (4500 for the receiver's LW760), this PC's receiver, its name.
    QCOMPARE(controller->userInfo(), QStringLiteral("4500-1a2b3c01-PC-A"));
    QTRY_COMPARE_WITH_TIMEOUT(controller->rfBuffer().mid(0, 3), (QStringList{"1a2b3c01", "1a2b3c02", "1a2b3c03"}),
                              ProgramRig::WaitMs);

    other.start(1, QStringLiteral("1a2b3c02"), QStringLiteral("PC-B"));
    KLanNode self = FakeLanNode::node(QStringLiteral("a"), controller->userInfo(), sharing.address(2), QString(),
                                      true);
    self.fingerprint = sharing.tls->identity().fingerprint();
    sharing.lan->arrive(self);
    KLanNode b = FakeLanNode::node(QStringLiteral("b"), QStringLiteral("4500-1a2b3c02-PC-B"), other.address(3));
    b.fingerprint = other.tls->identity().fingerprint();
    sharing.lan->arrive(b);
    KLanNode a = self;
    a.isSelf = false;
    other.lan->arrive(a);

    // The row names it and offers pairing; nothing is shared yet.
    QTRY_VERIFY_WITH_TIMEOUT(visible(rig.shown(QStringLiteral("lanPc2")), "pairButton"), ProgramRig::WaitMs);
    QQuickItem* pcB = rig.shown(QStringLiteral("lanPc2"));
    QCOMPARE(visible(pcB, "nameText")->property("text").toString(), QStringLiteral("name:PC-B"));
    QVERIFY(!visible(rig.shown(QStringLiteral("lanPc1")), "pairButton"));
    QCOMPARE(sharing.managersMade, 0);

    QVERIFY(rig.click(visible(pcB, "pairButton")));
    QQuickItem* root = rig.window()->rootObject();
    QTRY_VERIFY_WITH_TIMEOUT(visible(root, "pairingQuestion"), ProgramRig::WaitMs);
    QQuickItem* question = visible(root, "pairingQuestion");
    QTRY_VERIFY_WITH_TIMEOUT(other.controller->pairing()->questionShown(), ProgramRig::WaitMs);
    const QString code = other.controller->pairing()->code();
    QCOMPARE(visible(question, "pairingCode")->property("text").toString(), code.left(3) + QLatin1Char(' ') + code.mid(3));
    QVERIFY(rig.click(visible(question, "pairingAccept")));
    QTRY_VERIFY_WITH_TIMEOUT(sharing.controller->pairing()->waitingForPeer(), ProgramRig::WaitMs);
    other.controller->pairing()->accept();
    QTRY_COMPARE_WITH_TIMEOUT(sharing.managersMade, 1, ProgramRig::WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!visible(root, "pairingQuestion"), ProgramRig::WaitMs);
}

} // namespace CrossScreenLanPairing
