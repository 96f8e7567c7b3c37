#pragma once

#include <QFileInfoList>
#include <QLocale>
#include <QObject>

class SettingsStore;

// Keeps the interface language in the setting "Language", chooses one at the very
// first start, loads a language's translation files into the program's translator
// and sets the default locale.
class LanguageHandler : public QObject
{
    Q_OBJECT
public:
    // `folder` empty: "translations" beside the program.
    LanguageHandler(SettingsStore* settings, QObject* parent = nullptr, const QLocale& systemLocale = QLocale::system(),
                    const QString& folder = QString());

    QString currentLanguage() const;
    void loadLanguage(const QString& lang);
    // The system language with its default country ("de_DE"; every Chinese system "zh_CN").
    QString systemLanguageName() const;
    QString translationsFolder() const;

signals:
    void languageChange(const QString& langName);

private:
    void initLanguage();
    QFileInfoList translationFiles(const QString& lang) const;

    SettingsStore* m_settings;
    QLocale m_systemLocale;
    QString m_folder;
};
