#pragma once

#include <QObject>

// The desktop's light or dark preference for applications, read on demand and
// watched for changes. `changed()` fires once per change while watching; the
// watch stays armed until stopWatching().
class SystemTheme : public QObject
{
    Q_OBJECT
public:
    explicit SystemTheme(QObject* parent = nullptr);
    ~SystemTheme() override;

    // True when applications should use light colours; also true when the desktop
    // does not say.
    virtual bool appsUseLightTheme() const = 0;
    // False when the preference cannot be watched; nothing is left running then.
    virtual bool startWatching() = 0;
    virtual void stopWatching() = 0;
    virtual bool isWatching() const = 0;

signals:
    void changed();
};
