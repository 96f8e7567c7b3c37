#pragma once

#include <QVariantMap>

// Function type codes of a key ("KeyType" of a key record, "funcType" of a key
// item, "type" of a catalogue character).
enum KeyFunctionType {
    NoFunction = 0,
    KeyboardKey = 1,
    Multimedia = 2,
    SystemControl = 3,
    MouseAction = 4,
    MouseClickSeries = 5,
    VerticalWheel = 6,
    HorizontalWheel = 7,
    MacroFunction = 8,
    KeyboardFunction = 9,
    ModTap = 10,
    Toggle = 11,
    DynamicKeystroke = 12,
    RapidTriggerPair = 13,
    OpposingDirections = 14,
    Shortcut = 15,
};

// The settings of the rapid-trigger and opposing-direction pairs that their
// records carry beside the chosen-function entry.
struct KeyPairSettings
{
    bool rsQuickTrigger = false;
    int rsActuationHeight = 49;
    int socdMode = 1;
    bool socdQuickTrigger = false;
    bool simultaneousTrigger = false;
    int socdActuationHeight = 49;
};

// The function of one key as it travels between the remap page, the device and
// the keyboard profile: "ID", "KeyID", "LayoutID", "KeyType" and the fields of
// the function under "KeyInfo".
class KeyInfoMap
{
public:
    // The "KeyInfo" of a write of `type` from the chosen-function entry; an empty
    // map for the types written without one (0, 5, 6, 7, 15 and unknown codes).
    // Macros (8) take their map from the macro manager and are not built here.
    static QVariantMap buildKeyInfo(int type, const QVariantMap& entry, int interval = 1000,
                                    const KeyPairSettings& pairs = KeyPairSettings());
    // Whether a write of `type` carries a "KeyInfo".
    static bool hasKeyInfo(int type);
};
