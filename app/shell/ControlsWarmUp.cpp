/*
 * Creates one control per timer turn from small QML snippets, each step scheduling the next until
 * the list is used up.
 */
#include "ControlsWarmUp.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>

ControlsWarmUp::ControlsWarmUp(QQmlEngine* engine, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_sources{QStringLiteral("Switch {}"), QStringLiteral("Button {}"), QStringLiteral("Slider {}"),
                QStringLiteral("TextField {}"), QStringLiteral("Popup {}"), QStringLiteral("ScrollIndicator {}"),
                QStringLiteral("ComboBox { model: [\"0\"] }")}
{
}

void ControlsWarmUp::start()
{
    if (m_started || done() || !m_engine)
        return;
    // Never reset, so a second start cannot run a parallel chain of steps.
    m_started = true;
    QTimer::singleShot(StepIntervalMs, this, &ControlsWarmUp::step);
}

void ControlsWarmUp::step()
{
    if (done())
        return;
    // Advancing before creation means a type that fails is logged and skipped, not retried.
    const QString type = m_sources.at(m_next++);
    QQmlComponent component(m_engine);
    component.setData(QByteArrayLiteral("import QtQuick 2.15\nimport QtQuick.Controls 2.15\n") + type.toUtf8(),
                      QUrl(QStringLiteral("qrc:/ControlsWarmUp.qml")));
    if (QObject* made = component.create()) {
        // The parent owns the object, which outlives the local component.
        made->setParent(this);
        m_made.append(made);
    } else {
        qWarning().noquote() << "ControlsWarmUp:" << type << component.errorString();
    }
    // Also emitted when some types failed; madeCount tells how many succeeded.
    if (done())
        emit finished();
    else
        QTimer::singleShot(StepIntervalMs, this, &ControlsWarmUp::step);
}
