/*
 * Turns a mouse's settings into a battery life text such as "70-80h" by exact lookup in constant
 * tables. The two estimate functions choose a pair of table functions from the chip type and words
 * in the model name, `pick` takes one of the pair by the send protocol, and `lookup` checks the
 * codes and searches the table. Nothing is calculated or interpolated, and an empty string means
 * that there is no estimate. No state is kept between calls, so they can come in any order.
 */
#include "BatteryLifeEstimate.h"

#include "MousePrivate.h"

#include <iterator>

using namespace MousePrivate;

namespace {

// Setting codes.
constexpr int Rate125 = 0, Rate250 = 1, Rate500 = 2, Rate1000 = 3, Rate2000 = 4, Rate4000 = 5,
              Rate8000 = 6;
// The order of the codes matters: `inLayout` tests ranges such as `mode >= Balance && mode <=
// FuryGaming`, so renumbering a mode changes which pairs are accepted.
constexpr int Office = 0, Balance = 1, Fire = 2, HyperCore = 3, GamingHyperCore = 4,
              FuryGaming = 5;
constexpr int Adaptive = 0, MaximumRF = 1;
// These share their numbers with Rate1000 and Rate8000 but are a separate setting. The tables
// write the scan codes as plain 3 to 6.
constexpr int Scan1000 = 3, Scan8000 = 6;

constexpr int Nordic54Chip = 6;
constexpr int Nordic54Chip3 = 3;
constexpr int Nordic54Chip17 = 17;
constexpr int InternetChip = 11;

// One table row: four setting codes that form the key, and the text to show for them.
struct Entry
{
    int rate;
    int mode;
    int rf;
    int scan;
    // Points to a string literal, which lets the tables be constexpr; `lookup` converts it to a
    // QString only on a match.
    const char* hours;
};

enum class Layout { Nordic54, Internet };

// Which (polling rate, sensor mode) pairs a layout holds.
bool inLayout(Layout layout, int rate, int mode)
{
    // This layout accepts a full block, rates 3 to 6 with modes 3 to 5, so no case per rate is
    // needed.
    if (layout == Layout::Internet)
        return rate >= Rate1000 && rate <= Rate8000 && mode >= HyperCore && mode <= FuryGaming;
    // The accepted modes move up with the rate: at 500 Hz modes 0 to 2 pass, at 1000 Hz modes 1 to
    // 5, and from 4000 Hz only 3 to 5.
    switch (rate) {
    case Rate125:
    case Rate250:
        return mode == Office || mode == Balance;
    case Rate500:
        return mode >= Office && mode <= Fire;
    case Rate1000:
        return mode >= Balance && mode <= FuryGaming;
    case Rate2000:
        return mode >= Fire && mode <= FuryGaming;
    case Rate4000:
    case Rate8000:
        return mode >= HyperCore && mode <= FuryGaming;
    default:
        return false;
    }
}

// Taking the array by reference lets the compiler deduce its length, so tables of 2, 8 and 16 rows
// share this search.
template <std::size_t N>
QString lookup(const Entry (&entries)[N], Layout layout, bool scan1000Only, int rate, int mode,
               int rf, int scan)
{
    if (!inLayout(layout, rate, mode) || (rf != Adaptive && rf != MaximumRF))
        return QString();
    // With `scan1000Only` just code 3 passes; otherwise codes 3 to 6 do.
    if (scan1000Only ? scan != Scan1000 : (scan < Scan1000 || scan > Scan8000))
        return QString();
    // All four codes have to match. No table repeats a key, so the order of the rows does not
    // affect the result.
    for (const Entry& entry : entries) {
        if (entry.rate == rate && entry.mode == mode && entry.rf == rf && entry.scan == scan)
            return QString::fromLatin1(entry.hours);
    }
    // Reached when the codes are valid for the layout but the table has no row for them. Callers
    // get the same empty string as for a rejected code.
    return QString();
}

// The measured entries. Each table lists its first key (the lowest consumption)
// and its last key (8000 Hz, "Fury gaming", maximum RF) for every key scan code
// it holds.
#define FIRST_NORDIC(a, b, c, d)                                                                    \
    {Rate125, Office, Adaptive, 3, a}, {Rate125, Office, Adaptive, 4, b},                           \
        {Rate125, Office, Adaptive, 5, c}, {Rate125, Office, Adaptive, 6, d}
// The lowest rate and mode differ from the Nordic54 layout, as this one starts at 1000 Hz and
// HyperCore. The arguments are the texts for scan codes 3, 4, 5 and 6, in that order.
#define FIRST_INTERNET(a, b, c, d)                                                                  \
    {Rate1000, HyperCore, Adaptive, 3, a}, {Rate1000, HyperCore, Adaptive, 4, b},                   \
        {Rate1000, HyperCore, Adaptive, 5, c}, {Rate1000, HyperCore, Adaptive, 6, d}
// Serves both layouts, since each of them accepts 8000 Hz with FuryGaming. It expands to rows
// without a trailing comma, so it fits anywhere in an initializer list.
#define LAST(a, b, c, d)                                                                            \
    {Rate8000, FuryGaming, MaximumRF, 3, a}, {Rate8000, FuryGaming, MaximumRF, 4, b},               \
        {Rate8000, FuryGaming, MaximumRF, 5, c}, {Rate8000, FuryGaming, MaximumRF, 6, d}

constexpr Entry Nordic54PlainTurbo[] = {
    {Rate125, Office, Adaptive, 3, "990-1010h"}, {Rate8000, FuryGaming, MaximumRF, 3, "70-80h"}};
constexpr Entry Nordic54PlainInitial[] = {
    {Rate125, Office, Adaptive, 3, "980-1000h"}, {Rate8000, FuryGaming, MaximumRF, 3, "50-60h"}};
// The one table with rows between its first and last key: 1000 Hz with HyperCore, for both RF
// settings.
constexpr Entry Nordic54MaxTurbo[] = {
    FIRST_NORDIC("990-1010h", "820-840h", "630-650h", "420-440h"),
    {Rate1000, HyperCore, Adaptive, 3, "170-190h"},
    {Rate1000, HyperCore, Adaptive, 4, "160-180h"},
    {Rate1000, HyperCore, Adaptive, 5, "150-170h"},
    {Rate1000, HyperCore, Adaptive, 6, "130-150h"},
    {Rate1000, HyperCore, MaximumRF, 3, "160-180h"},
    {Rate1000, HyperCore, MaximumRF, 4, "150-170h"},
    {Rate1000, HyperCore, MaximumRF, 5, "140-160h"},
    {Rate1000, HyperCore, MaximumRF, 6, "125-145h"},
    LAST("70-80h", "70-80h", "65-75h", "65-75h")};
constexpr Entry Nordic54MaxInitial[] = {
    FIRST_NORDIC("980-1000h", "820-840h", "630-650h", "420-440h"),
    LAST("55-65h", "50-60h", "50-60h", "50-60h")};
constexpr Entry Nordic54MaxAirTurbo[] = {
    FIRST_NORDIC("320-340h", "245-265h", "165-185h", "100-120h"),
    LAST("20-30h", "20-30h", "20-30h", "20-30h")};
constexpr Entry Nordic54MaxAirInitial[] = {
    FIRST_NORDIC("315-335h", "240-260h", "165-185h", "100-120h"),
    LAST("20-30h", "15-25h", "15-25h", "15-25h")};
constexpr Entry Nordic54Chip3MaxTurbo[] = {
    FIRST_NORDIC("540-560h", "455-475h", "355-375h", "240-260h"),
    LAST("60-70h", "55-65h", "55-65h", "50-60h")};
constexpr Entry Nordic54Chip3MaxInitial[] = {
    FIRST_NORDIC("520-540h", "445-465h", "350-370h", "240-260h"),
    LAST("45-55h", "45-55h", "40-50h", "40-50h")};
constexpr Entry Nordic54Chip3MaxAirTurbo[] = {
    FIRST_NORDIC("195-215h", "165-185h", "125-145h", "85-105h"),
    LAST("20-30h", "15-25h", "15-25h", "15-25h")};
constexpr Entry Nordic54Chip3MaxAirInitial[] = {
    FIRST_NORDIC("190-210h", "160-180h", "125-145h", "85-105h"),
    LAST("15-20h", "15-20h", "15-20h", "15-20h")};
constexpr Entry InternetProTurbo[] = {
    {Rate1000, HyperCore, Adaptive, 3, "175-195h"}, {Rate8000, FuryGaming, MaximumRF, 3, "75-85h"}};
constexpr Entry InternetProInitial[] = {
    {Rate1000, HyperCore, Adaptive, 3, "165-185h"}, {Rate8000, FuryGaming, MaximumRF, 3, "60-70h"}};
constexpr Entry InternetMaxTurbo[] = {
    FIRST_INTERNET("165-185h", "165-185h", "160-180h", "150-170h"),
    LAST("85-95h", "85-95h", "80-90h", "80-90h")};
constexpr Entry InternetMaxInitial[] = {
    FIRST_INTERNET("155-175h", "155-175h", "145-165h", "135-155h"),
    LAST("75-85h", "75-85h", "75-85h", "65-75h")};

#undef FIRST_NORDIC
#undef FIRST_INTERNET
#undef LAST

using Table = QString (*)(int, int, int, int);

// Selects by protocol and calls just that function. A protocol value that is neither of the two
// gives an empty string.
QString pick(Table turbo, Table initial, int protocol, int rate, int mode, int rf, int scan)
{
    if (protocol == TurboProtocol)
        return turbo(rate, mode, rf, scan);
    if (protocol == InitialProtocol)
        return initial(rate, mode, rf, scan);
    return QString();
}

} // namespace

// The functions from here on bind one table to its layout and scan rule. They share one signature,
// whatever the length of the table, so the estimate functions can hold them as `Table` pointers.
QString batteryLifeNordic54PlainTurbo(int r, int m, int rf, int s)
{
    return lookup(Nordic54PlainTurbo, Layout::Nordic54, true, r, m, rf, s);
}
QString batteryLifeNordic54PlainInitial(int r, int m, int rf, int s)
{
    return lookup(Nordic54PlainInitial, Layout::Nordic54, true, r, m, rf, s);
}
QString batteryLifeNordic54MaxTurbo(int r, int m, int rf, int s)
{
    return lookup(Nordic54MaxTurbo, Layout::Nordic54, false, r, m, rf, s);
}
QString batteryLifeNordic54MaxInitial(int r, int m, int rf, int s)
{
    return lookup(Nordic54MaxInitial, Layout::Nordic54, false, r, m, rf, s);
}
QString batteryLifeNordic54MaxAirTurbo(int r, int m, int rf, int s)
{
    return lookup(Nordic54MaxAirTurbo, Layout::Nordic54, false, r, m, rf, s);
}
QString batteryLifeNordic54MaxAirInitial(int r, int m, int rf, int s)
{
    return lookup(Nordic54MaxAirInitial, Layout::Nordic54, false, r, m, rf, s);
}
QString batteryLifeNordic54Chip3MaxTurbo(int r, int m, int rf, int s)
{
    return lookup(Nordic54Chip3MaxTurbo, Layout::Nordic54, false, r, m, rf, s);
}
QString batteryLifeNordic54Chip3MaxInitial(int r, int m, int rf, int s)
{
    return lookup(Nordic54Chip3MaxInitial, Layout::Nordic54, false, r, m, rf, s);
}
QString batteryLifeNordic54Chip3MaxAirTurbo(int r, int m, int rf, int s)
{
    return lookup(Nordic54Chip3MaxAirTurbo, Layout::Nordic54, false, r, m, rf, s);
}
QString batteryLifeNordic54Chip3MaxAirInitial(int r, int m, int rf, int s)
{
    return lookup(Nordic54Chip3MaxAirInitial, Layout::Nordic54, false, r, m, rf, s);
}
// The two Pro functions accept only scan code 3, as their tables hold no other.
QString batteryLifeInternetProTurbo(int r, int m, int rf, int s)
{
    return lookup(InternetProTurbo, Layout::Internet, true, r, m, rf, s);
}
QString batteryLifeInternetProInitial(int r, int m, int rf, int s)
{
    return lookup(InternetProInitial, Layout::Internet, true, r, m, rf, s);
}
QString batteryLifeInternetMaxTurbo(int r, int m, int rf, int s)
{
    return lookup(InternetMaxTurbo, Layout::Internet, false, r, m, rf, s);
}
QString batteryLifeInternetMaxInitial(int r, int m, int rf, int s)
{
    return lookup(InternetMaxInitial, Layout::Internet, false, r, m, rf, s);
}

// Example: chip type 6, a name with "MAX" but no "Air", the turbo protocol, rate 3, mode 3, RF 1
// and scan 5 lead to `Nordic54MaxTurbo` and the text "140-160h".
QString estimateBatteryLifeNordic54(int returnRate, int modeID, int rfStrengthSwitch,
                                    int keyScanRate, int sendPackageType, int chipType,
                                    const QString& modelName)
{
    // The model-name words are matched case-sensitively, anywhere in the name.
    const bool max = modelName.contains(QLatin1String("MAX"));
    const bool air = modelName.contains(QLatin1String("Air"));
    const bool v2 = modelName.contains(QLatin1String("V2"));
    Table turbo = nullptr;
    Table initial = nullptr;
    int scan = keyScanRate;
    if (chipType == Nordic54Chip) {
        // Tested before the branch for `max` alone, which would otherwise also catch the MAX Air
        // names and give them the longer MAX times.
        if (max && air) {
            turbo = batteryLifeNordic54MaxAirTurbo;
            initial = batteryLifeNordic54MaxAirInitial;
        } else if (max || v2) {
            turbo = batteryLifeNordic54MaxTurbo;
            initial = batteryLifeNordic54MaxInitial;
        } else if (!air) {
            // The plain mouse scans its keys at 1000 Hz only.
            turbo = batteryLifeNordic54PlainTurbo;
            initial = batteryLifeNordic54PlainInitial;
            // Replaces the caller's value, because the plain tables accept only code 3. With
            // `keyScanRate` 6, rate 0, mode 0, RF 0 and the initial protocol the text is still
            // "980-1000h".
            scan = Scan1000;
        }
    } else if (chipType == Nordic54Chip3 && max) {
        turbo = air ? batteryLifeNordic54Chip3MaxAirTurbo : batteryLifeNordic54Chip3MaxTurbo;
        initial = air ? batteryLifeNordic54Chip3MaxAirInitial : batteryLifeNordic54Chip3MaxInitial;
    } else if (chipType == Nordic54Chip17 && max) {
        // Chip type 17 borrows its tables: the Air names use those of chip type 3, the others
        // those of chip type 6.
        turbo = air ? batteryLifeNordic54Chip3MaxAirTurbo : batteryLifeNordic54MaxTurbo;
        initial = air ? batteryLifeNordic54Chip3MaxAirInitial : batteryLifeNordic54MaxInitial;
    }
    // Every branch sets both pointers together, so testing one is enough. They stay null for an
    // unlisted chip type, for types 3 and 17 without "MAX", and for type 6 with "Air" but neither
    // "MAX" nor "V2".
    if (!turbo)
        return QString();
    return pick(turbo, initial, sendPackageType, returnRate, modeID, rfStrengthSwitch, scan);
}

// Handles a single chip type, and the model name alone chooses the table pair.
QString estimateBatteryLifeInternet(int returnRate, int modeID, int rfStrengthSwitch,
                                    int keyScanRate, int sendPackageType, int chipType,
                                    const QString& modelName)
{
    if (chipType != InternetChip)
        return QString();
    // Tested first, so a name holding both "PRO" and "MAX" uses the Pro tables. The scan code is
    // passed on unchanged, so any code but 3 gives an empty string.
    if (modelName.contains(QLatin1String("PRO")))
        return pick(batteryLifeInternetProTurbo, batteryLifeInternetProInitial, sendPackageType,
                    returnRate, modeID, rfStrengthSwitch, keyScanRate);
    if (modelName.contains(QLatin1String("MAX")) || modelName.contains(QLatin1String("ACE")))
        return pick(batteryLifeInternetMaxTurbo, batteryLifeInternetMaxInitial, sendPackageType,
                    returnRate, modeID, rfStrengthSwitch, keyScanRate);
    return QString();
}
