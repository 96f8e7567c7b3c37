.pragma library

// The decisions of the pairing pages, free of any item so that they can be
// tested alone. Every text is returned in its source form; a page passes its
// translator (tr) to get it translated in the "Pairing" context, where the
// QT_TRANSLATE_NOOP marks below put the source texts.

var TrContext = "Pairing"

var MouseType = 1
// pairState values of the pairing manager.
var ChosenState = 1      // device chosen, waiting for exactly one receiver
var ReceiverState = 2    // one receiver; waiting for the cable (Telink mice: for a slot)
var PairingState = 3     // pairing started (Telink mice: slot chosen, cable still in)

// Telink mouse chips whose receiver keeps several device slots.
var TelinkMouseChips = [7, 10]

// Keyboards that enter pairing mode with FN+4 instead of FN+R.
var FnFourModels = ["Y700diy-75", "Y700diy-87", "Y700diy-98", "Y700diy-98 LRV", "H83 Air"]
// Models whose receiver needs no cable step: the page moves them on by itself.
var ReceiverReadyModels = ["W360 Smart", "W30 Smart", "F10-L", "F10-M", "W180 Silent", "W180"]
// The receiver of this model holds only two device slots.
var TwoSlotModel = "LW760 NL"
var TwoSlotLimit = 2
// This model always pairs into the first slot; the page chooses it itself.
var FirstSlotModel = "LW760AI"

var Texts = {
    mouseButtons: QT_TRANSLATE_NOOP("Pairing", "Press the 3 mouse buttons [left, middle, right] simultaneously"),
    keyboardMode: QT_TRANSLATE_NOOP("Pairing", "Make sure the keyboard is switched to 2.4g mode;"),
    fnFour: QT_TRANSLATE_NOOP("Pairing", "press and hold FN+4 according to the model"),
    fnR: QT_TRANSLATE_NOOP("Pairing", "press and hold FN+R according to the model"),
    threeSeconds: QT_TRANSLATE_NOOP("Pairing", "3 seconds to enter pairing"),
    pairing: QT_TRANSLATE_NOOP("Pairing", "Pairing.."),
    succeeded: QT_TRANSLATE_NOOP("Pairing", "Pairing successful!"),
    failed: QT_TRANSLATE_NOOP("Pairing", "Pairing failed, please try again"),
    deviceId: QT_TRANSLATE_NOOP("Pairing", "Device ID"),
    paired: QT_TRANSLATE_NOOP("Pairing", "Paired"),
    steps: QT_TRANSLATE_NOOP("Pairing", "Please follow the steps"),
    manyReceivers: QT_TRANSLATE_NOOP("Pairing", "More than one receiver is plugged in; keep only the receiver of this device")
}

function identity(text) { return text }
function translator(tr) { return typeof tr === "function" ? tr : identity }

function contains(list, value) {
    return list.indexOf(value) >= 0
}

// The lines that tell the user how to put the device into pairing mode.
function instructionLines(deviceType, modelName, tr) {
    var t = translator(tr)
    if (deviceType === MouseType)
        return [t(Texts.mouseButtons)]
    return [t(Texts.keyboardMode),
            t(contains(FnFourModels, modelName) ? Texts.fnFour : Texts.fnR),
            t(Texts.threeSeconds)]
}

// The popup's one button: waiting until the result has arrived, then the result.
function buttonText(resultArrived, result, tr) {
    var t = translator(tr)
    if (!resultArrived)
        return t(Texts.pairing)
    return t(result ? Texts.succeeded : Texts.failed)
}

function slotLimit(modelName) {
    return modelName === TwoSlotModel ? TwoSlotLimit : -1
}

// One entry per device slot of the receiver, numbered from 1; a slot that holds
// a paired device says so.
function slotEntries(idList, modelName, tr) {
    var t = translator(tr)
    var entries = []
    if (!idList)
        return entries
    var count = idList.length
    var limit = slotLimit(modelName)
    if (limit >= 0 && count > limit)
        count = limit
    for (var i = 0; i < count; ++i) {
        var text = t(Texts.deviceId) + (i + 1)
        if (idList[i] === true)
            text += " " + t(Texts.paired)
        entries.push(text)
    }
    return entries
}

function stepTitle(pairState, tr) {
    return translator(tr)(Texts.steps) + " " + pairState
}

function isReceiverReadyModel(modelName) {
    return contains(ReceiverReadyModels, modelName)
}

// Whether the page moves this state straight to the receiver step. State 0
// after a pairing result is the end of the procedure, not a new start, so it
// is left alone.
function movesToReceiverState(modelName, pairState, resultArrived) {
    if (!isReceiverReadyModel(modelName) || pairState >= ReceiverState)
        return false
    return pairState === ChosenState || !resultArrived
}

function usesTelinkMousePage(deviceType, chipType) {
    return deviceType === MouseType && contains(TelinkMouseChips, chipType)
}

function choosesFirstSlotItself(modelName) {
    return modelName === FirstSlotModel
}
