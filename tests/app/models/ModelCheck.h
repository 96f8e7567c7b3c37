#pragma once

#include <QAbstractItemModelTester>
#include <QStringList>

#include <memory>

// QAbstractItemModelTester over a model whose roles are numbered from 0. Such roles
// share their numbers with Qt's own roles (10 is the check state, 13 the size
// hint), and the tester checks those by their Qt meaning; a model that keeps, say,
// the old device type in role 13 fails that one check by design, since its pages
// read it by name. This runs the tester in warning mode, lets pass exactly the
// checks named in `toleratedChecks`, and collects every other complaint.
class ToleratingModelTester
{
public:
    ToleratingModelTester(QAbstractItemModel* model, const QStringList& toleratedChecks)
        : m_tolerated(toleratedChecks)
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&ToleratingModelTester::handle);
        m_tester = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }

    ~ToleratingModelTester()
    {
        m_tester.reset();
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }

    QString failures() const { return m_failures.join(QLatin1Char('\n')); }
    bool clean() const { return m_failures.isEmpty(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        ToleratingModelTester* self = s_current;
        if (self && type == QtWarningMsg && message.startsWith(QLatin1String("FAIL!"))) {
            for (const QString& check : self->m_tolerated) {
                if (message.contains(check))
                    return;
            }
            self->m_failures.append(message);
        }
        if (self && self->m_previous)
            self->m_previous(type, context, message);
    }

    inline static ToleratingModelTester* s_current = nullptr;
    QStringList m_tolerated;
    QStringList m_failures;
    QtMessageHandler m_previous = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// The tester's checks of Qt's size-hint role (13), check-state role (10) and the
// text roles (3 to 5).
inline const QString SizeHintCheck = QStringLiteral("canConvert<QSize>");
inline const QString CheckStateCheck = QStringLiteral("Qt::PartiallyChecked");
inline const QString StatusTipCheck = QStringLiteral("canConvert<QString>");

#define QVERIFY_MODEL_CLEAN(tester) QVERIFY2((tester).clean(), qPrintable((tester).failures()))
