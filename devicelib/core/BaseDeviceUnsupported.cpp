/*
 * Gives BaseDevice an answer for operations it does not carry out itself, so calling one is
 * harmless but has no effect on the device. Requests returning a ResultMap hand back a failure
 * with a message, while most bool operations go through unsupported() or unsupportedText(). A
 * smaller group, among them the audio settings, answers silently with an empty body, zero, false
 * or an empty container. Arguments are left unnamed and unused, and no method here changes a
 * member, so the caches used by report handling stay as they were. None of the methods depends on
 * an earlier call.
 */
#include "BaseDevice.h"

// ---------------------------------------------------------------------------
// Operations the device's class does not support

void BaseDevice::initDeviceData() {}

// The empty body gives the caller no sign that nothing was loaded; the void return type leaves no
// room for one.
void BaseDevice::loadDevice() {}

// Since no load step here acquires anything, there is nothing to release, and repeated calls make
// no difference.
void BaseDevice::unloadDeviceData() {}

// Returns 0 without any message, so a caller has to treat 0 as no address instead of passing it
// on.
int BaseDevice::getPairedMsRFAddress()
{
    return 0;
}

// The empty vector must be checked before it is indexed; even element 0 does not exist.
QVector<int> BaseDevice::getDeviceRFBuffer(int)
{
    return {};
}

QVector<int> BaseDevice::getDeviceArray()
{
    return {};
}

// As with the paired address, 0 is a fixed answer and not an id read from the device.
int BaseDevice::getDeviceID()
{
    return 0;
}

// The vector comes in by non-const reference but is neither read nor filled, so the caller finds
// it unchanged. The plain false comes without a message, unlike the operations that use
// unsupported().
bool BaseDevice::setDeviceArray(QVector<int>&)
{
    return false;
}

// Rejects every index, including the one already in use, and leaves the current selection alone.
bool BaseDevice::changeDeviceIndex(const int&)
{
    return false;
}

// The message speaks of a failed fetch, yet nothing is requested from the device. The text is
// fixed at compile time by QStringLiteral, so the compiler must read this source in the encoding
// it is saved in, or the Chinese characters come out garbled.
ResultMap BaseDevice::getDgCurLightModel()
{
    return failureResult(QStringLiteral("获取getDgCurLightModel信息失败！"));
}

// unsupported() is given the bare method name, whereas unsupportedText() is given the whole
// message. Passing a full sentence here would mix up the two forms.
bool BaseDevice::changeDgCurLightModel(int)
{
    return unsupported(QStringLiteral("changeDgCurLightModel"));
}

ResultMap BaseDevice::getDgLogoCurLightModel()
{
    return failureResult(QStringLiteral("获取getDgLogoCurLightModel信息失败！"));
}

bool BaseDevice::changeDgLogoCurLightModel(int)
{
    return unsupported(QStringLiteral("changeDgLogoCurLightModel"));
}

// The model number plays no part in the result or the message, so a failure does not show which
// model was asked for.
ResultMap BaseDevice::getDgLightModelInfo(int)
{
    return failureResult(QStringLiteral("获取getDgLightModelInfo信息失败！"));
}

ResultMap BaseDevice::getDgLogoLightModelInfo(int)
{
    return failureResult(QStringLiteral("获取getDgLogoLightModelInfo信息失败！"));
}

ResultMap BaseDevice::getDgSingleLightModelInfo(int)
{
    return failureResult(QStringLiteral("获取getDgSingLightModelInfo信息失败！"));
}

// The map is taken by value and dropped; its keys are not checked, so a malformed map gets the
// same answer as a well-formed one.
bool BaseDevice::updateDgLightModeInfo(QVariantMap)
{
    return unsupported(QStringLiteral("updateDgLightModeInfo"));
}

bool BaseDevice::updateDgLogoLightModeInfo(QVariantMap)
{
    return unsupported(QStringLiteral("updateDgLogoLightModeInfo"));
}

bool BaseDevice::setDgChargeLightModeInfo(QVariantMap)
{
    return unsupported(QStringLiteral("setDgChargeLightModeInfo"));
}

// Switching off is turned down just like switching on, because the map that would tell them apart
// is not looked at.
bool BaseDevice::setDgLightModeOnOffInfo(QVariantMap)
{
    return unsupported(QStringLiteral("setDgLightModeOnOffInfo"));
}

bool BaseDevice::updateSingleDgLightModeInfo(QVariantMap)
{
    return unsupported(QStringLiteral("updateSingleDgLightModeInfo"));
}

ResultMap BaseDevice::getBaseStationConfig()
{
    return failureResult(QStringLiteral("获取底座配置失败！"));
}

// Does no set-up and reports nothing, so a caller cannot conclude from its return that a screen is
// ready.
void BaseDevice::setBaseScreenInit() {}

// No upgrade mode is entered here. The caller must look at the returned bool before it starts
// sending firmware data.
bool BaseDevice::inFirmwareUpgrade(int)
{
    return unsupported(QStringLiteral("inFirmwareUpgrade"));
}

// Uses the same silent 0 as getPairedMsRFAddress, so the two answers cannot be told apart by
// value.
int BaseDevice::getPairedDgRFAddress()
{
    return 0;
}

// The time is not range-checked, since it is neither stored nor sent; a negative value is answered
// like a valid one.
bool BaseDevice::setSleepTime(int)
{
    return unsupported(QStringLiteral("setSleepTime"));
}

ResultMap BaseDevice::getSleepTime()
{
    return failureResult(QStringLiteral("获取SleepTime信息失败！"));
}

// Nothing is remembered, so a later getPerformanceMode still returns its failure and not the mode
// passed here.
bool BaseDevice::setPerformanceMode(int)
{
    return unsupported(QStringLiteral("setPerformanceMode"));
}

ResultMap BaseDevice::getPerformanceMode()
{
    return failureResult(QStringLiteral("获取getPerformanceMode信息失败！"));
}

// A default-constructed QString is both null and empty. It comes without a message, so a display
// has to handle the missing name itself.
QString BaseDevice::getCurPerformanceModeName()
{
    return QString();
}

bool BaseDevice::setAutoSupernucleus(int)
{
    return unsupported(QStringLiteral("setAutoSupernucleus"));
}

bool BaseDevice::setAutoTopSpeed(int)
{
    return unsupported(QStringLiteral("setAutoTopSpeed"));
}

bool BaseDevice::setEvaluationMode(int)
{
    return unsupported(QStringLiteral("setEvaluationMode"));
}

ResultMap BaseDevice::getEvaluationMode()
{
    return failureResult(QStringLiteral("获取getEvaluationMode信息失败！"));
}

// Kept apart from setPerformanceMode: each passes its own name, so the message shows which of the
// two was called.
bool BaseDevice::setDevicePerformanceMode(int)
{
    return unsupported(QStringLiteral("setDevicePerformanceMode"));
}

ResultMap BaseDevice::getDevicePerformanceMode()
{
    return failureResult(QStringLiteral("获取getDevicePerformanceMode信息失败！"));
}

bool BaseDevice::setWaveFilter(int)
{
    return unsupported(QStringLiteral("setWaveFilter"));
}

ResultMap BaseDevice::getWaveFilter()
{
    return failureResult(QStringLiteral("获取getWaveFilter信息失败！"));
}

// A switch value of 0 is refused like any other, so turning the feature off also counts as not
// carried out.
bool BaseDevice::setWASDSwitch(int)
{
    return unsupported(QStringLiteral("setWASDSwitch"));
}

ResultMap BaseDevice::getWASDSwitch()
{
    return failureResult(QStringLiteral("获取WASDSwitch信息失败！"));
}

bool BaseDevice::setFullKeyLock(int)
{
    return unsupported(QStringLiteral("setFullKeyLock"));
}

ResultMap BaseDevice::getFullKeyLock()
{
    return failureResult(QStringLiteral("获取FullKeyLock信息失败！"));
}

// The lock state is not touched; a GUI that has already flipped its switch needs the result to put
// it back.
bool BaseDevice::setWinLock(int)
{
    return unsupported(QStringLiteral("setWinLock"));
}

ResultMap BaseDevice::getWinLock()
{
    return failureResult(QStringLiteral("获取WinLock信息失败！"));
}

bool BaseDevice::setRFStrengthenSwitch(int)
{
    return unsupported(QStringLiteral("setRFStrengthenSwitch"));
}

ResultMap BaseDevice::getRFStrengthenSwitch()
{
    return failureResult(QStringLiteral("获取RFStrengthenSwitch信息失败！"));
}

bool BaseDevice::setLowPowerSwitch(int)
{
    return unsupported(QStringLiteral("setLowPowerSwitch"));
}

ResultMap BaseDevice::getLowPowerSwitch()
{
    return failureResult(QStringLiteral("获取LowPowerSwitch信息失败！"));
}

bool BaseDevice::setDCSwitch(int)
{
    return unsupported(QStringLiteral("setDCSwitch"));
}

ResultMap BaseDevice::getDCSwitch()
{
    return failureResult(QStringLiteral("获取DCSwitch信息失败！"));
}

// Both numbers are ignored, so no combination of them gets a different answer.
bool BaseDevice::setReturnRate(int, int)
{
    return unsupported(QStringLiteral("setReturnRate"));
}

ResultMap BaseDevice::getReturnRate()
{
    return failureResult(QStringLiteral("获取getReturnRate信息失败！"));
}

bool BaseDevice::setKeyScanRate(int)
{
    return unsupported(QStringLiteral("setKeyScanRate"));
}

// The bool from unsupported() is dropped because this method returns an int. It answers -1, so the
// failure stays distinct from a rate or index of 0, which the silent getters in this file cannot
// offer.
int BaseDevice::getKeyScanRate()
{
    unsupported(QStringLiteral("getKeyScanRate"));
    return -1;
}

bool BaseDevice::setKeyType(int)
{
    return unsupported(QStringLiteral("setKeyType"));
}

// Follows getKeyScanRate: the message first, then -1. A caller must test for -1 before using the
// value as an index.
int BaseDevice::getKeyType()
{
    unsupported(QStringLiteral("getKeyType"));
    return -1;
}

bool BaseDevice::setRollerType(int)
{
    return unsupported(QStringLiteral("setRollerType"));
}

// Here too the call to unsupported() matters only for what it does, not for its result.
int BaseDevice::getRollerType()
{
    unsupported(QStringLiteral("getRollerType"));
    return -1;
}

bool BaseDevice::setSendPackageType(int)
{
    return unsupported(QStringLiteral("setSendPackageType"));
}

// Type 0 stays usable as a real answer because the failure is -1.
int BaseDevice::getSendPackageType()
{
    unsupported(QStringLiteral("getSendPackageType"));
    return -1;
}

bool BaseDevice::setWireless8KSwitch(int)
{
    return unsupported(QStringLiteral("setWireless8KSwitch"));
}

// No setting is reset and no cache is cleared, so after this call the caller's view of the device
// is still the valid one.
bool BaseDevice::resDefaultSet()
{
    return unsupported(QStringLiteral("resDefaultSet"));
}

// The height is not compared with any list of supported values; the refusal comes before any such
// question.
bool BaseDevice::setSilentHeight(int)
{
    return unsupported(QStringLiteral("setSilentHeight"));
}

ResultMap BaseDevice::getSilentHeight()
{
    return failureResult(QStringLiteral("获取当前静默高度信息失败！"));
}

bool BaseDevice::setMotionSync(int)
{
    return unsupported(QStringLiteral("setMotionSync"));
}

ResultMap BaseDevice::getMotionSync()
{
    return failureResult(QStringLiteral("获取当前移动同步信息失败！"));
}

bool BaseDevice::setRippleCorrection(int)
{
    return unsupported(QStringLiteral("setRippleCorrection"));
}

ResultMap BaseDevice::getRippleCorrection()
{
    return failureResult(QStringLiteral("获取当前曲线修正信息失败！"));
}

bool BaseDevice::setLinearCorrection(int)
{
    return unsupported(QStringLiteral("setLinearCorrection"));
}

ResultMap BaseDevice::getLinearCorrection()
{
    return failureResult(QStringLiteral("获取当前直线修正信息失败！"));
}

bool BaseDevice::setSensorAngle(int)
{
    return unsupported(QStringLiteral("setSensorAngle"));
}

ResultMap BaseDevice::getSensorAngle()
{
    return failureResult(QStringLiteral("获取当前传感器角度信息失败！"));
}

bool BaseDevice::setGlassOver(int)
{
    return unsupported(QStringLiteral("setGlassOver"));
}

ResultMap BaseDevice::getGlassOver()
{
    return failureResult(QStringLiteral("获取当前玻璃过面信息失败！"));
}

bool BaseDevice::setBtnPressDelay(int)
{
    return unsupported(QStringLiteral("setBtnPressDelay"));
}

ResultMap BaseDevice::getBtnPressDelay()
{
    return failureResult(QStringLiteral("获取当前按键按下延时信息失败！"));
}

bool BaseDevice::setBtnLiftDelay(int)
{
    return unsupported(QStringLiteral("setBtnLiftDelay"));
}

ResultMap BaseDevice::getBtnLiftDelay()
{
    return failureResult(QStringLiteral("获取当前按键抬起延时信息失败！"));
}

// Returns a failure like the other ResultMap requests, although its text only names the operation
// and does not say that it failed.
ResultMap BaseDevice::getParameterListInfo()
{
    return failureResult(QStringLiteral("获取参数列表信息"));
}

ResultMap BaseDevice::getSupportParameterInfo()
{
    return failureResult(QStringLiteral("获取鼠参数支持信息"));
}

// Neither argument is kept, so getSensorModeInfo has no mode to give back afterwards.
bool BaseDevice::setSensorMode(int, int)
{
    return unsupported(QStringLiteral("setSensorMode"));
}

ResultMap BaseDevice::getSensorModeInfo()
{
    return failureResult(QStringLiteral("获取传感器模式信息"));
}

// Gives no mapping for any mode number, so a caller needs its own fallback instead of reading
// entries from the result.
ResultMap BaseDevice::getSensorModeMapping(int)
{
    return failureResult(QStringLiteral("获取性能模式映射表"));
}

// None of the five numbers enters a calculation. The message is raised first, and the null QString
// then tells the caller that there is no estimate to show.
QString BaseDevice::getBatteryLife(int, int, int, int, int)
{
    unsupportedText(QStringLiteral("setSensorMode function is not supported!"));
    return QString();
}

ResultMap BaseDevice::getCurLightModel()
{
    return failureResult(QStringLiteral("获取当前灯效模式信息失败！"));
}

// Passes a complete sentence, which is why it calls unsupportedText() and not unsupported().
bool BaseDevice::changeCurLightModel(int)
{
    return unsupportedText(QStringLiteral("changeLightModel function is not supported!"));
}

ResultMap BaseDevice::getTrendLightModelInfo()
{
    return failureResult(QStringLiteral("获取动态灯效模式信息失败！"));
}

// The current effect stays as it is, and the map is not cached for a later attempt.
bool BaseDevice::updateTrendLightModeInfo(QVariantMap)
{
    return unsupported(QStringLiteral("updateTrendLightModeInfo"));
}

ResultMap BaseDevice::getCustomLightModelInfo()
{
    return failureResult(QStringLiteral("获取自定义灯效模式信息失败！"));
}

// Adds no entry, so the caller must not expect a new effect number or a longer list after the
// call.
bool BaseDevice::addCustomLightModeInfo(QVariantMap)
{
    return unsupported(QStringLiteral("addCustomLightModeInfo"));
}

bool BaseDevice::updateCustomLightModeInfo(QVariantMap)
{
    return unsupported(QStringLiteral("updateCustomLightModeInfo"));
}

bool BaseDevice::updateCustomLightModeConfigInfo(QVariantMap)
{
    return unsupportedText(
        QStringLiteral("updateCustomLightModeConfigInfo function is not supported"));
}

// Both overloads return the same text, so the message alone does not show which one was called.
ResultMap BaseDevice::getCustomLightModel(int)
{
    return failureResult(QStringLiteral("获取自定义灯效模式矩阵信息失败！"));
}

// The list is ignored, so asking for a few keys fails in the same way as asking for the whole
// matrix.
ResultMap BaseDevice::getCustomLightModel(int, QVariantList)
{
    return failureResult(QStringLiteral("获取自定义灯效模式矩阵信息失败！"));
}

bool BaseDevice::updateCustomLightMode(QVariantMap)
{
    return unsupported(QStringLiteral("updateCustomLightMode"));
}

// The name is not checked for length or characters; even an empty one gets the same answer.
bool BaseDevice::setCustomLighModeName(int, QString)
{
    return unsupported(QStringLiteral("setCustomLighModeName"));
}

bool BaseDevice::setBacklightSwitch(int)
{
    return unsupportedText(QStringLiteral("setBacklight function is not supported!"));
}

ResultMap BaseDevice::getBacklightSwitch()
{
    return failureResult(QStringLiteral("获取背光灯开关信息失败！"));
}

bool BaseDevice::updateLightModelInfo(QVariantMap)
{
    return unsupported(QStringLiteral("updateLightModelInfo"));
}

// Covers a read only; the failure carries no switch state, so the caller should not take a missing
// value for off.
ResultMap BaseDevice::getOtherlightSwitch()
{
    return failureResult(QStringLiteral("获取其它灯开关信息失败！"));
}

bool BaseDevice::setSidelightSwitch(int)
{
    return unsupported(QStringLiteral("setSidelightSwitch"));
}

ResultMap BaseDevice::getCurSideLightModel()
{
    return failureResult(QStringLiteral("获取当前侧灯模式信息失败！"));
}

bool BaseDevice::changeCurSideLightModel(int)
{
    return unsupported(QStringLiteral("changeCurSideLightModel"));
}

// Fails on its own and does not fall back to the model information of another light.
ResultMap BaseDevice::getChargeLightModelInfo()
{
    return failureResult(QStringLiteral("获取充电灯模式信息失败！"));
}

bool BaseDevice::updateChargeLightModeInfo(QVariantMap)
{
    return unsupported(QStringLiteral("updateChargeLightModeInfo"));
}

ResultMap BaseDevice::getAtmosphereLightModelInfo()
{
    return failureResult(QStringLiteral("获取氛围灯模式信息失败！"));
}

bool BaseDevice::updateAtmosphereLightModeInfo(QVariantMap)
{
    return unsupported(QStringLiteral("updateAtmosphereLightModeInfo"));
}

ResultMap BaseDevice::getSideLightModelInfo()
{
    return failureResult(QStringLiteral("获取侧灯灯模式信息失败！"));
}

bool BaseDevice::updateSideeLightModeInfo(QVariantMap)
{
    return unsupported(QStringLiteral("updateSideeLightModeInfo"));
}

// An empty key list is not a special case: it fails like a filled one. getDPIKeyInfoList uses the
// same text, so the two share one message.
ResultMap BaseDevice::getKeyInfoList(QVariantList, int)
{
    return failureResult(QStringLiteral("获取按键列表信息失败！"));
}

ResultMap BaseDevice::getRollerKeyInfoList()
{
    return failureResult(QStringLiteral("获取旋钮按键列表信息失败！"));
}

// The key keeps its present assignment, and the map is not examined for a valid key or function.
bool BaseDevice::setKey(QVariantMap)
{
    return unsupported(QStringLiteral("setKey"));
}

bool BaseDevice::setRollerKey(QVariantMap)
{
    return unsupported(QStringLiteral("setRollerKey"));
}

// Differs from setKey only in the text it hands over. With nothing stored in either, there is no
// difference in caching here.
bool BaseDevice::setKeyNotCache(QVariantMap)
{
    return unsupportedText(QStringLiteral("setKeyNotCache function is not supported"));
}

// A failure here says nothing about single keys; it means that no support list could be given.
ResultMap BaseDevice::getKeySupportInfo()
{
    return failureResult(QStringLiteral("获取按键支持信息失败！"));
}

ResultMap BaseDevice::getGlobalRTConfigID()
{
    return failureResult(QStringLiteral("获取全局RT配置ID失败！"));
}

bool BaseDevice::setGlobalRTConfigID(int)
{
    return unsupportedText(QStringLiteral("设置全局RT配置ID失败！"));
}

ResultMap BaseDevice::getGlobalRTConfigInfo(int)
{
    return failureResult(QStringLiteral("设置全局RT配置ID失败！"));
}

bool BaseDevice::setGlobalRTConfigInfo(QVariantMap)
{
    return unsupportedText(QStringLiteral("设置触发列表信息失败！"));
}

// The text of this overload ends without the exclamation mark that the one with a list has, which
// is the only visible difference between their results.
ResultMap BaseDevice::getTriggerInfoList()
{
    return failureResult(QStringLiteral("获取触发列表信息失败"));
}

ResultMap BaseDevice::getTriggerInfoList(QVariantList)
{
    return failureResult(QStringLiteral("获取触发列表信息失败！"));
}

bool BaseDevice::setTriggerInfoList(QVariantList)
{
    return unsupportedText(QStringLiteral("setTriggerInfoList is not supported"));
}

// The hash comes by value, so the caller's copy cannot change. An empty hash is refused too, not
// accepted as nothing to do.
bool BaseDevice::setTriggerTravel(QHash<int, int>, int)
{
    return unsupported(QStringLiteral("setTriggerTravel"));
}

// Takes a list where setTriggerTravel takes a hash and a number, so the two calls are not
// interchangeable at the call site.
bool BaseDevice::setTriggerTravelNoCache(QVariantList)
{
    return unsupportedText(QStringLiteral("setTriggerTarvelNoCache function is not supported!"));
}

bool BaseDevice::setContRapidTrigger(QHash<int, int>, int)
{
    return unsupported(QStringLiteral("setContRapidTrigger"));
}

bool BaseDevice::setContRapidTriggerNoCache(QVariantList)
{
    return unsupportedText(QStringLiteral("setConRapidTriggerNoCache function is not supported!"));
}

// The two numbers after the hash are unnamed, so this definition does not show their order; check
// the declaration before filling them in.
bool BaseDevice::setSensitivity(QHash<int, int>, int, int)
{
    return unsupported(QStringLiteral("setSensitivity"));
}

bool BaseDevice::setSensitivityNoCache(QVariantList)
{
    return unsupported(QStringLiteral("setSensitivityNoCache"));
}

// Does not affect the DeadZone value in emitRTChange, which handleRapidTriggerReport takes
// straight from the device's report.
bool BaseDevice::setDeadZone(QHash<int, int>, int)
{
    return unsupported(QStringLiteral("setDeadZone"));
}

bool BaseDevice::setDeadZoneNoCache(QVariantList)
{
    return unsupported(QStringLiteral("setDeadZoneNoCache"));
}

// Sets no mode flag. RecvSlot does not ask for one either: it decodes calibration samples whenever
// the device sends them, whatever this call returned.
bool BaseDevice::inCalibration(int, bool, bool)
{
    return unsupported(QStringLiteral("inCalibration"));
}

// May be called without a preceding inCalibration; there is no state to unwind, and the answer is
// the same.
bool BaseDevice::exitCalibration()
{
    return unsupported(QStringLiteral("exitCalibration"));
}

bool BaseDevice::inMaxDeltaCalib()
{
    return unsupported(QStringLiteral("inMaxDeltaCalib"));
}

// The set of keys is ignored, so an empty set does not count as a successful save of nothing.
bool BaseDevice::saveMaxDeltaCalib(QSet<int>)
{
    return unsupported(QStringLiteral("saveMaxDeltaCalib"));
}

bool BaseDevice::inAtiCalib(QVariantMap)
{
    return unsupported(QStringLiteral("inAtiCalib"));
}

bool BaseDevice::saveAtiCalib(QSet<int>)
{
    return unsupported(QStringLiteral("saveAtiCalib"));
}

// Neither this nor keyPressed tracks a key state, so their order has no influence on the result.
bool BaseDevice::keyRelease()
{
    return unsupported(QStringLiteral("keyRelease"));
}

bool BaseDevice::keyPressed()
{
    return unsupported(QStringLiteral("keyPressed"));
}

// Writes nothing, so calibration values gathered by the caller must not be discarded on the
// assumption that they were saved.
bool BaseDevice::saveKeyCalib()
{
    return unsupported(QStringLiteral("saveKeyCalib"));
}

ResultMap BaseDevice::getKeyLevel()
{
    return failureResult(QStringLiteral("获取按键等级失败！"));
}

// Demo mode is neither entered nor recorded, so a matching exitDemoMode is not needed after this
// call.
bool BaseDevice::inDemoMode()
{
    return unsupported(QStringLiteral("inDemoMode"));
}

bool BaseDevice::exitDemoMode()
{
    return unsupported(QStringLiteral("exitDemoMode"));
}

// Left and right keys have separate methods with separate texts, so a message shows which side was
// meant.
bool BaseDevice::setLeftKeyRTSwitch(int)
{
    return unsupported(QStringLiteral("setLeftKeyRTSwitch"));
}

ResultMap BaseDevice::getLeftKeyRTSwitch()
{
    return failureResult(QStringLiteral("获取左键RT开关失败！"));
}

// The level is not clamped or compared with a maximum, because it goes nowhere.
bool BaseDevice::setLeftKeyTriggerLevel(int)
{
    return unsupported(QStringLiteral("setLeftKeyTriggerLevel"));
}

ResultMap BaseDevice::getLeftKeyTriggerLevel()
{
    return failureResult(QStringLiteral("获取左键触发等级失败！"));
}

bool BaseDevice::setLeftKeyRTTriggerLevel(int)
{
    return unsupported(QStringLiteral("setLeftKeyRTTriggerLevel"));
}

bool BaseDevice::setRightKeyRTSwitch(int)
{
    return unsupported(QStringLiteral("setRightKeyRTSwitch"));
}

ResultMap BaseDevice::getRightKeyRTSwitch()
{
    return failureResult(QStringLiteral("获取右键RT开关失败！"));
}

bool BaseDevice::setRightKeyTriggerLevel(int)
{
    return unsupported(QStringLiteral("setRightKeyTriggerLevel"));
}

ResultMap BaseDevice::getRightKeyTriggerLevel()
{
    return failureResult(QStringLiteral("获取右键触发等级失败！"));
}

bool BaseDevice::setRightKeyRTTriggerLevel(int)
{
    return unsupported(QStringLiteral("setRightKeyRTTriggerLevel"));
}

// The motor level is dropped, and getLeftKeyMotorLevel goes on returning its failure.
bool BaseDevice::setLeftKeyMotorLevel(int)
{
    return unsupported(QStringLiteral("setLeftKeyMotorLevel"));
}

ResultMap BaseDevice::getLeftKeyMotorLevel()
{
    return failureResult(QStringLiteral("获取左键马达震动等级失败！"));
}

bool BaseDevice::setRightKeyMotorLevel(int)
{
    return unsupported(QStringLiteral("setRightKeyMotorLevel"));
}

ResultMap BaseDevice::getRightKeyMotorLevel()
{
    return failureResult(QStringLiteral("获取右键马达震动等级失败！"));
}

// A failure is not the same as an empty macro list, so a caller should not show it as a device
// without macros.
ResultMap BaseDevice::getMacroInfo()
{
    return failureResult(QStringLiteral("获取宏信息失败失败！"));
}

ResultMap BaseDevice::getMacro(int)
{
    return failureResult(QStringLiteral("获取宏详细信息失败！"));
}

// Stores no part of the macro; there is no half-written state to clean up after the refusal.
bool BaseDevice::setMacro(QVariantMap)
{
    return unsupported(QStringLiteral("setMacro"));
}

bool BaseDevice::setMacroName(int, QString)
{
    return unsupportedText(QStringLiteral("setMacro function is not supported!"));
}

// An unknown macro number and a valid one get the same answer, since no list is searched.
bool BaseDevice::deleteMacro(int)
{
    return unsupported(QStringLiteral("deleteMacro"));
}

ResultMap BaseDevice::getMultMacroInfo()
{
    return failureResult(QStringLiteral("获取多宏信息失败失败！"));
}

ResultMap BaseDevice::getMultMacro(int)
{
    return failureResult(QStringLiteral("获取多宏详细信息失败！"));
}

bool BaseDevice::setMultMacroName(int, QString)
{
    return unsupported(QStringLiteral("setMultMacroName"));
}

// The macro content is dropped, so there is nothing for a following setMultMacroName to name.
bool BaseDevice::setMultMacro(QVariantMap)
{
    return unsupported(QStringLiteral("setMultMacro"));
}

bool BaseDevice::deleteMultMacro(int)
{
    return unsupported(QStringLiteral("deleteMultMacro"));
}

// Leaves m_dpiListInfo alone, so handleMouseReport goes on matching DPI values against the list it
// already had.
bool BaseDevice::setDPIListInfo(QVariantMap)
{
    return unsupported(QStringLiteral("setDPIListInfo"));
}

// handleMouseReport calls this when m_dpiListInfo is empty and ignores the returned map. It
// depends on the member being filled, so an implementation that only returns the list does not
// help it. With this version the list stays empty, the call is repeated for each mouse report, and
// the level stays at the cached one or at 2.
ResultMap BaseDevice::getDPIListInfo()
{
    return failureResult(QStringLiteral("获取DPI列表信息失败！"));
}

// Does not touch m_curDpiLevel, so the next mouse report is still compared with the level cached
// before this call.
bool BaseDevice::setCurDPIGear(int)
{
    return unsupported(QStringLiteral("setCurDPIGear"));
}

// Fails even when handleMouseReport has already cached a level, because m_curDpiLevel is not
// consulted.
ResultMap BaseDevice::getCurDPIGear()
{
    return failureResult(QStringLiteral("获取当前DPI档位信息失败！"));
}

ResultMap BaseDevice::getDPISupportInfo()
{
    return failureResult(QStringLiteral("获取DPI支持信息失败！"));
}

ResultMap BaseDevice::getBleDPISupportInfo()
{
    return failureResult(QStringLiteral("获取蓝牙DPI支持信息失败！"));
}

ResultMap BaseDevice::getDPIKeyInfoList(QVariantList, int)
{
    return failureResult(QStringLiteral("获取按键列表信息失败！"));
}

ResultMap BaseDevice::getWASDShake()
{
    return failureResult(QStringLiteral("获取WASD抖动失败！"));
}

// Takes no argument, unlike setWASDShake. There is no stored state to flip, so calling it twice
// does not switch anything back.
bool BaseDevice::changeWASDShake()
{
    return unsupported(QStringLiteral("changeWASDShake"));
}

bool BaseDevice::setWASDShake(int)
{
    return unsupported(QStringLiteral("setWASDShake"));
}

// The number is not checked against a count of chips, so an index that does not exist fails in the
// same way as a real one.
ResultMap BaseDevice::getChipControlInfo(int)
{
    return failureResult(QStringLiteral("获取电感芯片控制信息失败！"));
}

bool BaseDevice::setChipControlInfo(QVariantMap)
{
    return unsupported(QStringLiteral("setChipControlInfo"));
}

ResultMap BaseDevice::getChipConfigInfo(int)
{
    return failureResult(QStringLiteral("获取电感芯片配置信息失败！"));
}

// No field of the map is applied, so a refusal cannot leave a chip partly configured.
bool BaseDevice::setChipConfigInfo(QVariantMap)
{
    return unsupported(QStringLiteral("setChipConfigInfo"));
}

ResultMap BaseDevice::getSamplingInterval(int)
{
    return failureResult(QStringLiteral("获取电感芯片采样间隔信息失败！"));
}

// The setters of this group take the whole map, while the matching getters take only a number.
bool BaseDevice::setSamplingInterval(QVariantMap)
{
    return unsupported(QStringLiteral("setSamplingInterval"));
}

ResultMap BaseDevice::getChannelInfo(int)
{
    return failureResult(QStringLiteral("获取电感芯片通道信息失败！"));
}

bool BaseDevice::setChannelInfo(QVariantMap)
{
    return unsupported(QStringLiteral("setChannelInfo"));
}

ResultMap BaseDevice::getSystemStatus(int)
{
    return failureResult(QStringLiteral("获取电感芯片状态失败！"));
}

bool BaseDevice::setSystemStatus(QVariantMap)
{
    return unsupported(QStringLiteral("setSystemStatus"));
}

ResultMap BaseDevice::getEffectiveMaxDelta(int)
{
    return failureResult(QStringLiteral("获取有效最大增量信息失败！"));
}

// The list's length is not checked; too few, too many or no values lead to the same refusal.
bool BaseDevice::setEffectiveMaxDelta(int, QVariantList)
{
    return unsupported(QStringLiteral("setEffectiveMaxDelta"));
}

ResultMap BaseDevice::getReferenceHaltThresh(int)
{
    return failureResult(QStringLiteral("getReferenceHaltThresh失败！"));
}

bool BaseDevice::setReferenceHaltThresh(int, QVariantList)
{
    return unsupported(QStringLiteral("setReferenceHaltThresh"));
}

bool BaseDevice::setConfigure(int)
{
    return unsupportedText(QStringLiteral("setConfiguresetConfigure function is not supported!"));
}

// Starts nothing on the device, so a caller need not wait for values to settle afterwards.
bool BaseDevice::setReseed(int)
{
    return unsupported(QStringLiteral("setReseed"));
}

ResultMap BaseDevice::getSamplesMaxDelta(int)
{
    return failureResult(QStringLiteral("获取getSamplesMaxDelta失败！"));
}

ResultMap BaseDevice::getDelta(int)
{
    return failureResult(QStringLiteral("获取getDelta失败！"));
}

// Concerns values asked for by the host. NormalisedDelta values that the device sends by itself
// still arrive through handleCalibrationSample.
ResultMap BaseDevice::getNormalisedDelta()
{
    return failureResult(QStringLiteral("获取Normalised Delta失败！"));
}

ResultMap BaseDevice::getU6NormalisedDelta()
{
    return failureResult(QStringLiteral("获取U6Normalised Delta失败！"));
}

ResultMap BaseDevice::getWASDNormalisedDelta(int)
{
    return failureResult(QStringLiteral("获取getWASDNormalisedDelta失败！"));
}

// Returns no thresholds at all instead of zeros, which a caller could take for real limits.
ResultMap BaseDevice::getActivationThresholds()
{
    return failureResult(QStringLiteral("获取getActivationThresholds失败！"));
}

ResultMap BaseDevice::getReferenceHaltThresholds()
{
    return failureResult(QStringLiteral("获取getReferenceHaltThresholds失败！"));
}

ResultMap BaseDevice::getNegativeMovementThresholds()
{
    return failureResult(QStringLiteral("获取getNegativeMovementThresholds失败！"));
}

ResultMap BaseDevice::getPositiveMovementThresholds()
{
    return failureResult(QStringLiteral("获取getPositiveMovementThresholds失败！"));
}

// Independent of the Counts field in emitCalibrationData, which comes from a calibration report
// and not from a request.
ResultMap BaseDevice::getCounts(int)
{
    return failureResult(QStringLiteral("获取getCount失败！"));
}

// The LTA value of a calibration report is likewise not cached for this request, so it fails even
// right after a sample.
ResultMap BaseDevice::getLTA(int)
{
    return failureResult(QStringLiteral("获取getLTA失败！"));
}

ResultMap BaseDevice::getRawCounts(int)
{
    return failureResult(QStringLiteral("获取getRawCounts失败！"));
}

// Takes no number, unlike getCounts and getLTA, so there is nothing in the call to select a part
// of the device.
ResultMap BaseDevice::getMovement()
{
    return failureResult(QStringLiteral("获取getMovement失败！"));
}

// The failure holds no serial number, so the caller must check the result before using it as an
// identifier.
ResultMap BaseDevice::getAIDeviceSN()
{
    return failureResult(QStringLiteral("获取getAIDeviceSN失败！"));
}

ResultMap BaseDevice::getAIDeviceSNMAC()
{
    return failureResult(QStringLiteral("获取getAIDeviceSN失败！"));
}

// The string is not opened as a file or checked in any other way, so a wrong path is not reported
// as such.
bool BaseDevice::sendPictureInfo(QString, unsigned int)
{
    return unsupported(QStringLiteral("sendPictureInfo"));
}

bool BaseDevice::setIntervalTime(int)
{
    return unsupported(QStringLiteral("setIntervalTime"));
}

bool BaseDevice::inTestMode()
{
    return unsupported(QStringLiteral("inTestMode"));
}

// Screen data must not be sent on the strength of this call alone; the returned bool has to be
// checked first.
bool BaseDevice::inScreenUpdateMode()
{
    return unsupported(QStringLiteral("inScreenUpdateMode"));
}

ResultMap BaseDevice::getScreenVersion()
{
    return failureResult(QStringLiteral("获取ScreenVersion信息失败！"));
}

ResultMap BaseDevice::getScreenIsBootloader()
{
    return failureResult(QStringLiteral("获取ScreenIsBootloader信息失败！"));
}

// Returns a plain false without going through unsupported(), so the caller gets no message. A
// false here cannot be told from a test that ran and failed.
bool BaseDevice::setScreenSelfTest()
{
    return false;
}

// Silent like setScreenSelfTest, so a test run that needs an explanation has to supply its own.
bool BaseDevice::setLightTest()
{
    return false;
}

bool BaseDevice::setScreenLight(int)
{
    return unsupported(QStringLiteral("setScreenLight"));
}

// Answers 0 without a message, although setScreenLight goes through unsupported(). A display would
// show this as a brightness of zero.
int BaseDevice::getScreenLight()
{
    return 0;
}

bool BaseDevice::endScreenUpdate()
{
    return unsupported(QStringLiteral("endScreenUpdate"));
}

// A fixed answer that involves no look-up, so false is no proof that a screen is present.
bool BaseDevice::isBaseScreenNull()
{
    return false;
}

bool BaseDevice::setHomeBackground(int)
{
    return unsupported(QStringLiteral("setHomeBackground"));
}

ResultMap BaseDevice::getHomeBackground()
{
    return failureResult(QStringLiteral("获取HomeBackground失败！"));
}

ResultMap BaseDevice::getPlayOrder()
{
    return failureResult(QStringLiteral("获取getCount失败！"));
}

// An empty order is refused as well, so it cannot be used to clear the play order.
bool BaseDevice::setPlayOrder(QVariantList, int)
{
    return unsupported(QStringLiteral("setPlayOrder"));
}

bool BaseDevice::setImageName(int, QString)
{
    return unsupported(QStringLiteral("setImageName"));
}

ResultMap BaseDevice::getImageName()
{
    return failureResult(QStringLiteral("获取getCount失败！"));
}

// No picture is removed and no numbers shift, so indexes held by the caller stay valid.
bool BaseDevice::deleteImage(int)
{
    return unsupported(QStringLiteral("deleteImage"));
}

bool BaseDevice::setReplacement()
{
    return unsupported(QStringLiteral("setReplacement"));
}

ResultMap BaseDevice::getScreenCvtTime()
{
    return failureResult(QStringLiteral("获取getScreenCvtTime信息失败！"));
}

// Neither number is stored, so getScreenCvtTime cannot return them later.
bool BaseDevice::setScreenCvtTime(int, int)
{
    return unsupported(QStringLiteral("setScreenCvtTime"));
}

ResultMap BaseDevice::getBaseStandVersion()
{
    return failureResult(QStringLiteral("获取baseStandVersion信息失败！"));
}

bool BaseDevice::resStationDefaultSet()
{
    return unsupportedText(QStringLiteral("resDefaultSet function is not supported!"));
}

// The value is dropped: setting 50 and then calling getMainVolumnValue gives 0. The audio setters
// below behave in the same way, so a slider must not be refreshed from the getter.
void BaseDevice::setMainVolumnValue(int) {}

int BaseDevice::getMainVolumnValue()
{
    return 0;
}

void BaseDevice::setLeftVolumnValue(int) {}

int BaseDevice::getLeftVolumnValue()
{
    return 0;
}

void BaseDevice::setRightVolumnValue(int) {}

int BaseDevice::getRightVolumnValue()
{
    return 0;
}

// Returns nothing, so a caller cannot learn that the lock was not applied.
void BaseDevice::setLockVolStateValue(int) {}

int BaseDevice::getLockVolStateValue()
{
    return 0;
}

void BaseDevice::setEQStateValue(int) {}

// The 0 could equally be read as a first preset or as off; it carries no information about the
// device.
int BaseDevice::getEQStateValue()
{
    return 0;
}

void BaseDevice::setVirtualBassState(int) {}

int BaseDevice::getVirtualBassState()
{
    return 0;
}

void BaseDevice::setVirtualBassLevel(int) {}

int BaseDevice::getVirtualBassLevel()
{
    return 0;
}

// The frequency is not limited to any range, since no filter is set up from it.
void BaseDevice::setVirtualBassCutOffFrequency(int) {}

int BaseDevice::getVirtualBassCutOffFrequency()
{
    return 0;
}

void BaseDevice::setAudioBrilliantState(int) {}

// State and level are answered separately and both are 0, so one cannot be used to check the
// other.
int BaseDevice::getAudioBrilliantState()
{
    return 0;
}

void BaseDevice::setAudioBrilliantLevel(int) {}

int BaseDevice::getAudioBrilliantLevel()
{
    return 0;
}

void BaseDevice::setSurroundOnOffValue(int) {}

int BaseDevice::getSurroundOnOffValue()
{
    return 0;
}

void BaseDevice::setOvraSurroundMode(int) {}

int BaseDevice::getOvraSurroundMode()
{
    return 0;
}

// Has no effect on getGFSControl, which returns its constant whatever was passed here.
void BaseDevice::seGFSControl(int) {}

int BaseDevice::getGFSControl()
{
    return 0;
}

void BaseDevice::setSurroundValue(int, int) {}

// The argument selects nothing; each value gets 0, including one outside any valid range.
int BaseDevice::getSurroundValue(int)
{
    return 0;
}

void BaseDevice::setSyncSurroundPannerValue(int) {}

int BaseDevice::getSyncSurroundPannerValue()
{
    return 0;
}

void BaseDevice::setRoomOnOffValue(int) {}

int BaseDevice::getRoomOnOffValue()
{
    return 0;
}

// Can be called with the room effect on or off, as neither state is kept here.
void BaseDevice::setRoomTypeValue(int) {}

int BaseDevice::getRoomTypeValue()
{
    return 0;
}

void BaseDevice::setVirtualOnOffValue(int) {}

int BaseDevice::getVirtualOnOffValue()
{
    return 0;
}

void BaseDevice::setEqValue(int, int) {}

// The list is empty and not filled with zeros for each band, so the caller must check its size
// before reading a band.
QVariantList BaseDevice::getEqValues()
{
    return {};
}

void BaseDevice::setENCStateValue(int) {}

int BaseDevice::getENCStateValue()
{
    return 0;
}

// Does not depend on setENCStateValue having been called first, because neither call leaves a
// trace.
void BaseDevice::setENCIntensityValue(int) {}

int BaseDevice::getENCIntensityValue()
{
    return 0;
}

void BaseDevice::setMicOnOffValue(int) {}

// The 0 must not be taken as proof that the microphone is off; its state is not read.
int BaseDevice::getMicOnOffValue()
{
    return 0;
}

void BaseDevice::setMagicOnOffValue(int) {}

int BaseDevice::getMagicOnOffValue()
{
    return 0;
}

// The type is not matched against known types, so an unknown one passes without notice.
void BaseDevice::setMagicType(int) {}

int BaseDevice::getMagicType()
{
    return 0;
}

void BaseDevice::setMicInputValue(int) {}

int BaseDevice::getMicInputValue()
{
    return 0;
}

void BaseDevice::setMicSensitivityOnOffValue(int) {}

int BaseDevice::getMicSensitivityOnOffValue()
{
    return 0;
}

void BaseDevice::setMicSensitivityValue(int) {}

// Answers 0 also after setMicSensitivityValue, in line with the other audio getters.
int BaseDevice::getMicSensitivityValue()
{
    return 0;
}

// Loads nothing and signals nothing, so values read through the audio getters are the same before
// and after it.
void BaseDevice::loadHpSettingInfo() {}
