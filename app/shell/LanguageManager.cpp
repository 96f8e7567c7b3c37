#include "LanguageManager.h"

#include "LanguageHandler.h"
#include "LanguageModel.h"
#include "MApplicationQuickView.h"

#include <QQmlEngine>

LanguageManager::LanguageManager(QQuickView* view, SettingsStore* settings, QObject* parent,
                                 const QLocale& systemLocale, const QString& translationsFolder)
    : QObject(parent)
    , m_view(view)
    , m_langModel(new LanguageModel)
    , m_handler(new LanguageHandler(settings, nullptr, systemLocale, translationsFolder))
{
    connect(m_handler, &LanguageHandler::languageChange, this, [this](const QString& langName) {
        emit languageChange(langName);
        if (QQmlEngine* engine = MApplicationQuickView::applicationEngine())
            engine->retranslate();
    });
    const struct
    {
        const char* locale;
        QString text;
    } languages[] = {
        {"zh_CN", QStringLiteral("中文(简体)")},
        {"en_US", QStringLiteral("English(United States)")},
        {"zh_TW", QStringLiteral("中文(繁体)")},
        {"ja_JP", QStringLiteral("日本語")},
        {"ko_KR", QStringLiteral("한국어")},
    };
    for (const auto& language : languages)
        m_langModel->addLanguage(1, language.text, false, QLocale(QLatin1String(language.locale)));
    applyCurrentLanguage();
}

LanguageManager::~LanguageManager()
{
    delete m_handler;
    delete m_langModel;
}

LanguageModel* LanguageManager::langModel() const
{
    return m_langModel;
}

void LanguageManager::setLangModel(LanguageModel* model)
{
    if (m_langModel == model)
        return;
    m_langModel = model;
    emit langModelChanged();
}

LanguageHandler* LanguageManager::handler() const
{
    return m_handler;
}

void LanguageManager::applyCurrentLanguage()
{
    QString lang = m_handler->currentLanguage();
    if (lang.isEmpty())
        lang = m_handler->systemLanguageName();
    m_handler->loadLanguage(lang);
    refreshChecks();
}

void LanguageManager::refreshChecks()
{
    const QString current = m_handler->currentLanguage();
    for (int i = 0; i < m_langModel->rowCount(); ++i) {
        LanguageModel::Row row = m_langModel->at(i);
        row.checked = row.locale.name() == current;
        m_langModel->replaceAt(i, row);
    }
    emit optLanguageNameChanged();
}

void LanguageManager::setOptLanguageIndex(int index)
{
    // An index outside the list is no choice: the current language stays.
    if (index < 0 || index >= m_langModel->rowCount())
        return;
    for (int i = 0; i < m_langModel->rowCount(); ++i) {
        LanguageModel::Row row = m_langModel->at(i);
        row.checked = i == index;
        m_langModel->replaceAt(i, row);
    }
    m_handler->loadLanguage(m_langModel->at(index).locale.name());
    emit optLanguageNameChanged();
}

int LanguageManager::optLanguageIndex() const
{
    for (int i = 0; i < m_langModel->rowCount(); ++i) {
        if (m_langModel->at(i).checked)
            return i;
    }
    return 0;
}

QString LanguageManager::optLanguageName() const
{
    for (int i = 0; i < m_langModel->rowCount(); ++i) {
        if (m_langModel->at(i).checked)
            return m_langModel->at(i).lang;
    }
    return QString();
}

void LanguageManager::exitService()
{
}
