#pragma once

#include "LanguageModel.h"

#include <QLocale>
#include <QObject>

class LanguageHandler;
class QQuickView;
class SettingsStore;

// Offers the five interface languages to the settings page, knows the current
// one, switches to the one the user picks and tells the rest of the GUI.
class LanguageManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(LanguageModel* langModel READ langModel WRITE setLangModel NOTIFY langModelChanged)
    Q_PROPERTY(QString optLanguageName READ optLanguageName NOTIFY optLanguageNameChanged)
public:
    LanguageManager(QQuickView* view, SettingsStore* settings, QObject* parent = nullptr,
                    const QLocale& systemLocale = QLocale::system(), const QString& translationsFolder = QString());
    ~LanguageManager() override;

    LanguageModel* langModel() const;
    void setLangModel(LanguageModel* model);
    LanguageHandler* handler() const;

    Q_INVOKABLE void setOptLanguageIndex(int index);
    Q_INVOKABLE int optLanguageIndex() const;
    Q_INVOKABLE QString optLanguageName() const;

    void applyCurrentLanguage();
    void refreshChecks();
    void exitService();

signals:
    void langModelChanged();
    void languageChange(const QString& langName);
    void optLanguageNameChanged();

private:
    QQuickView* m_view;
    LanguageModel* m_langModel;
    LanguageHandler* m_handler;
};
