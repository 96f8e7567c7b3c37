/*
 * Notes the URL path of a network reply when its deferred deletion is delivered, and lets a test
 * wait for that path.
 */
#include "TakenAnswers.h"

#include "TestWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkReply>
#include <QTest>

TakenAnswers::TakenAnswers()
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool TakenAnswers::waitFor(const QByteArray& path)
{
    return QTest::qWaitFor([&] { return m_paths.contains(path); }, TestWait::Ms);
}

bool TakenAnswers::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::DeferredDelete) {
        if (auto* reply = qobject_cast<QNetworkReply*>(watched))
            m_paths << reply->url().path().toUtf8();
    }
    // False lets the event go on, so the reply is still deleted.
    return false;
}
