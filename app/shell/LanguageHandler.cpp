#include "LanguageHandler.h"

#include "AppConstants.h"
#include "SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

LanguageHandler::LanguageHandler(SettingsStore* settings, QObject* parent, const QLocale& systemLocale,
                                 const QString& folder)
    : QObject(parent)
    , m_settings(settings)
    , m_systemLocale(systemLocale)
    , m_folder(folder.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(AppConstants::AppLanguagePath)
                                : folder)
{
    initLanguage();
}

QString LanguageHandler::translationsFolder() const
{
    return m_folder;
}

QString LanguageHandler::currentLanguage() const
{
    return m_settings ? m_settings->getValue(QStringLiteral("Language"), false).toString() : QString();
}

QString LanguageHandler::systemLanguageName() const
{
    QLocale::Language language = m_systemLocale.language();
    if (language == QLocale::Chinese)
        return QStringLiteral("zh_CN");
    return QLocale(language).name();
}

void LanguageHandler::initLanguage()
{
    const QString stored =
        m_settings ? m_settings->getValue(QStringLiteral("Language"), true).toString() : QString();
    if (!stored.isEmpty())
        return;
    const QString system = systemLanguageName();
    loadLanguage(system.contains(QLatin1String("zh_CN")) ? system : QStringLiteral("en_US"));
}

QFileInfoList LanguageHandler::translationFiles(const QString& lang) const
{
    QDir dir(m_folder);
    if (!dir.exists())
        return {};
    return dir.entryInfoList({QStringLiteral("*") + lang + QStringLiteral(".qm")}, QDir::Files, QDir::NoSort);
}

void LanguageHandler::loadLanguage(const QString& lang)
{
    if (m_settings)
        m_settings->setValue(QStringLiteral("Language"), lang);
    QTranslator* translator = m_settings ? m_settings->translator() : nullptr;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        for (const QFileInfo& file : translationFiles(lang)) {
            if (translator->load(file.absoluteFilePath()))
                QCoreApplication::installTranslator(translator);
        }
    }
    QLocale::setDefault(QLocale(lang));
    emit languageChange(lang);
}
