#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

// The answers of the firmware service that a page has taken, by path. The
// program's download deletes its network reply (deleteLater) in the same call
// that hands the page the download's end, so the reply's deletion comes after
// the page took the answer.
class TakenAnswers : public QObject
{
public:
    TakenAnswers();
    // Waits until the answer to a request for this path has been taken.
    bool waitFor(const QByteArray& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QByteArray> m_paths;
};
