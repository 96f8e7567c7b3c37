#include "DeviceFactory.h"

#include "BaseStation.h"
#include "BaseStationForInternet.h"
#include "HeadPhone.h"
#include "HeadPhoneForViroved.h"
#include "KBForAI.h"
#include "KBForTelink.h"
#include "KBForWCH585.h"
#include "KeyBoard.h"
#include "MouseForInternet.h"
#include "MouseForInternetNordic54.h"
#include "MouseForNearLink.h"
#include "MouseForNearLink21E.h"
#include "MouseForNordic52.h"
#include "MouseForNordic54.h"
#include "MouseForRealtek.h"
#include "MouseForTelink.h"
#include "MouseForTelink3228C.h"
#include "MouseForTelink8373.h"
#include "MouseForTelinkAi.h"
#include "MouseForWCH.h"

#include <QSet>

#include <functional>

namespace {

using Maker = std::function<BaseDevice*(const QString&, const QString&)>;

template <typename T>
Maker make()
{
    return [](const QString& name, const QString& connectType) -> BaseDevice* {
        return new T(name, connectType, nullptr);
    };
}

struct ExactRule
{
    QSet<QString> names;
    Maker maker;
};

// Tried in order; the first rule that lists the name decides.
const std::vector<ExactRule>& exactRulesBeforeKeyboards()
{
    static const std::vector<ExactRule> rules = {
        {{"KX9Air HSDM", "KX9PRO HSDM", "KX1PRO HSDM", "KX3PRO HSDM", "KX1PRO MAX HSDM",
          "KX1Air MAX HSDM", "KX3PRO MAX HSDM", "KX0PRO 4K", "KX0Mini 4K", "Y20PRO 4K",
          "Y200PRO 4K", "KX9PRO 4K", "KX2PRO 4K", "Y30PRO 4K", "KX9Air HSDM_B", "KX9PRO HSDM_B",
          "KX1PRO HSDM_B", "KX3PRO HSDM_B", "KX1PRO MAX HSDM_B", "KX1Air MAX HSDM_B",
          "KX0PRO 4K_B", "KX0Mini 4K_B", "Y20PRO 4K_B", "Y200PRO 4K_B", "KX9PRO 4K_B",
          "KX2PRO 4K_B", "Y30PRO 4K_B"},
         make<MouseForRealtek>()},
        {{"KX9PRO", "KX9PRO MINI", "KX9AIR LITE", "Y300PRO"}, make<MouseForNordic52>()},
        {{"KXL15Mouse", "KXL15MouseNew", "KX0", "KX1", "KX2", "KX3", "KX6", "KX7", "KX9",
          "KX0 MAX", "KX1 MAX", "KX2 MAX", "KX3MAX", "KX6 MAX", "KX7MAX", "KX9MAX", "KX3S",
          "KX3S MAX", "KX2K MAX", "KX9S V2", "KX7S V2", "KX4 V2", "KX2S V2", "KX7 V2", "KX3 V2",
          "KX3S V2", "KX9 V2", "KX2 V2", "KX1S V2", "KX8 V2", "KX3 PRO V2", "KX3S PRO V2",
          "KX7 PRO V2", "KX7S PRO V2", "KX9 PRO V2", "KX9S PRO V2", "KXLM20Mouse", "KX9S MAX V2",
          "KX7S MAX V2", "KX4 MAX V2", "KX2S MAX V2", "KX7 MAX V2", "KX3 MAX V2", "KX3S MAX V2",
          "KX9 MAX V2", "KX2 MAX V2", "KX1S MAX V2", "KX8 MAX V2", "KXL15MouseAir", "KX0Air MAX",
          "KX2Air MAX", "KX3SAir MAX", "KXH20Mouse", "KX0 MAX MASTER", "KX3S MAX MASTER",
          "KX0Air MAX MASTER V2", "KX3SAir MAX MASTER V2", "KX2Air MAX MASTER V2",
          "KX3 MAX MASTER V2", "KX3S MAX MASTER V2", "KX7 MAX MASTER V2", "KX7S MAX MASTER V2",
          "KX9 MAX MASTER V2", "KX9S MAX MASTER V2", "KX3Air MAX V2", "KX3SAir MAX V2",
          "KX7Air MAX V2", "KX7SAir MAX V2", "KX9Air MAX V2", "KX9SAir MAX V2", "RQM612MAXTest"},
         make<MouseForNordic54>()},
        {{"KX7ULTRA NL"}, make<MouseForNearLink>()},
        {{"KX2 TL"}, make<MouseForTelink3228C>()},
        {{"LW760", "LW760 Mini", "LW560", "LW550", "LW750", "LW760ai", "LW760 Infinity"},
         make<MouseForTelink>()},
        {{"W360 Smart", "F10-L", "W30 Smart", "F10-M", "J10", "W180 Silent", "W180"},
         make<MouseForTelink8373>()},
        {{"LW760 NL"}, make<MouseForNearLink21E>()},
        {{"LW760AI"}, make<MouseForTelinkAi>()},
        {{"WCH Mouse", "KX7SE"}, make<MouseForWCH>()},
        {{"NQR6", "RQM612", "RQM622", "RQM652", "RQM662", "RQM670", "RQM672", "RQM612S",
          "RQM622S", "RQM652S", "RQM662S", "Y20S", "RQM672S", "RQM612_73", "RQM612S_73", "NW3"},
         make<MouseForInternet>()},
        {{"RQPR6", "RQM612MAX", "RQM622MAX", "RQM652MAX", "RQM662MAX", "RQM672MAX", "RQM612PRO",
          "RQM622PRO", "RQM652PRO", "RQM662PRO", "RQM672PRO", "RQM612ACE"},
         make<MouseForInternetNordic54>()},
        {{"U6 PLUS", "U5 PLUS", "NQR8 PLUS"}, make<BaseStation>()},
        {{"RQPR5", "RQPR7PRO", "RQPR8PRO", "RQPR7", "RQPR8"}, make<BaseStationForInternet>()},
        {{"TZ6"}, make<HeadPhoneForViroved>()},
        {{"TZ4"}, nullptr},
        {{"RQPR3"}, make<HeadPhone>()},
    };
    return rules;
}

} // namespace

DeviceFactory::DeviceFactory(QObject* parent) : QObject(parent) {}

BaseDevice* DeviceFactory::getDevice(QString name, QString connectType)
{
    for (const ExactRule& rule : exactRulesBeforeKeyboards()) {
        if (rule.names.contains(name))
            return rule.maker ? rule.maker(name, connectType) : nullptr;
    }
    for (const char* fragment : {"Y700diy", "H83 Air", "S67"}) {
        if (name.contains(QLatin1String(fragment)))
            return new KBForTelink(name, connectType, nullptr);
    }
    if (name == QLatin1String("RQK750-98") || name == QLatin1String("N67")
        || name == QLatin1String("Z80"))
        return new KBForWCH585(name, connectType, nullptr);
    if (name == QLatin1String("AIKeyboard"))
        return new KBForAI(name, connectType, nullptr);
    return new KeyBoard(name, connectType, nullptr);
}
