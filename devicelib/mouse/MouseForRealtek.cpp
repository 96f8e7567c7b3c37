/*
 * Fits the generic mouse to a chip with a single configuration and nameless macros. Configuration
 * and parameter questions go to FactoryConfigAnswers, configuration changes end in the refusal
 * helpers, and macro calls are handed to the helpers for unnamed macros. The class adds no state
 * and only sets one inherited flag.
 */
#include "MouseForRealtek.h"

#include "FactoryConfigAnswers.h"

#include <QDebug>

MouseForRealtek::MouseForRealtek(QString deviceName, QString connectType, QObject* parent)
    : Mouse(deviceName, connectType, parent)
{
    // An inherited member cannot stand in the initializer list, so it is set here, after the base
    // constructor has run.
    m_macroNamesInMemory = false;
}

MouseForRealtek::~MouseForRealtek() = default;

bool MouseForRealtek::setCurConfig(int)
{
    return unsupported(QStringLiteral("setCurConfig"));
}

ResultMap MouseForRealtek::getCurConfig()
{
    return FactoryConfigAnswers::currentConfig(*this);
}

bool MouseForRealtek::setDefaultConfig(int)
{
    return unsupported(QStringLiteral("setDefaultConfig"));
}

ResultMap MouseForRealtek::getDefaultConfig()
{
    return FactoryConfigAnswers::defaultConfig(*this);
}

ResultMap MouseForRealtek::getConfigInfo()
{
    return FactoryConfigAnswers::configList(*this);
}

bool MouseForRealtek::addConfigInfo(QVariantMap)
{
    return unsupportedText(QStringLiteral("addConfigInfo function is not supported"));
}

bool MouseForRealtek::setConfigName(int, QString)
{
    return unsupportedText(QStringLiteral("setConfigName function is not supported"));
}

bool MouseForRealtek::deleteConfigInfo(int)
{
    return unsupportedText(QStringLiteral("deleteConfigInfo function is not supported"));
}

ResultMap MouseForRealtek::getSupportParameterInfo()
{
    // The HSDM models lift off at 0, 1 or 2 mm.
    const QString model = modelName();
    // The whole name must match, case included: "KX1Air MAX" without the suffix gets the standard
    // list.
    const bool hsdm = model == QLatin1String("KX1Air MAX HSDM")
        || model == QLatin1String("KX1PRO MAX HSDM");
    // Only the lift-off list differs between models; the rest of the answer is built in one place.
    return FactoryConfigAnswers::supportParameters(
        *this, hsdm ? QVariantList{0.0, 1.0, 2.0} : FactoryConfigAnswers::standardLiftOff());
}

ResultMap MouseForRealtek::getMacroInfo()
{
    return listUnnamedMacros();
}

ResultMap MouseForRealtek::getMacro(int id)
{
    return readChipMacro(id);
}

bool MouseForRealtek::setMacro(QVariantMap macro)
{
    return setUnnamedMacro(macro);
}

bool MouseForRealtek::setMacroName(int, QString)
{
    qDebug().noquote() << "setMacroName function is not supported!";
    return true;
}

bool MouseForRealtek::deleteMacro(int id)
{
    return deleteUnnamedMacro(id);
}
