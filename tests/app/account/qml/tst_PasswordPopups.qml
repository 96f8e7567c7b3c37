import QtQuick 2.15
import QtTest 1.15
import "../../../../app/qml/Account"

Item {
    width: 1000
    height: 700

    // What the popups ask of the account object, recorded.
    QtObject {
        id: manager
        property bool verifySuccess: false
        property string poPupTip: ""
        property bool tureTip: false
        property bool busy: false
        // What the service answers the next code request.
        property var receiveReply: ({ "code": 0 })
        property var calls: []
        signal requestFinished(string operation, var reply)
        function record(call) { var c = calls.slice(); c.push(call); calls = c }
        function cancelRequest() {}
        function receiveCode(email) {
            record("receiveCode " + email)
            requestFinished("receiveCode", receiveReply)
        }
        function vaildateCode(email, code) { record("vaildateCode " + email + " " + code) }
        function findPassword(email, code, password) { record("findPassword " + email + " " + code + " " + password) }
        function updatePassword(current, password, again) {
            record("updatePassword " + current + " " + password + " " + again)
            return { "code": 0 }
        }
        function setVerifySuccess(value) { record("setVerifySuccess " + value); verifySuccess = value }
        function setPoPupTip(value) { record("setPoPupTip " + value); poPupTip = value }
    }

    ForgotPasswordPopup {
        id: forgot
        x: 20
        y: 20
        manager: manager
    }
    ChangePasswordPopup {
        id: change
        x: 500
        y: 20
        manager: manager
    }

    function findChild(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = findChild(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    function popupOf(name) { return name === "forgot" ? forgot : change }

    TestCase {
        name: "PasswordPopups"
        when: windowShown

        function init() {
            manager.verifySuccess = false
            manager.poPupTip = ""
            manager.tureTip = false
            manager.receiveReply = { "code": 0 }
            forgot.countdownIntervalMs = 1000
            forgot.remaining = 0
            forgot.open()
            change.open()
            manager.calls = []
        }

        function test_fields_data() {
            return [
                { tag: "forgot e-mail", popup: "forgot", field: "emailInput", max: 35, hidden: false },
                { tag: "forgot code", popup: "forgot", field: "codeInput", max: 10, hidden: false },
                { tag: "forgot new password", popup: "forgot", field: "newPasswordInput", max: 10, hidden: true },
                { tag: "change current", popup: "change", field: "currentPasswordInput", max: 20, hidden: true },
                { tag: "change new", popup: "change", field: "newPasswordInput", max: 10, hidden: true },
                { tag: "change confirmation", popup: "change", field: "confirmPasswordInput", max: 10, hidden: true },
            ]
        }
        // Faults caught: a password typed in the clear on screen (or copied out
        // by selection), a field taking more than its length.
        function test_fields(data) {
            manager.verifySuccess = true
            var input = findChild(popupOf(data.popup), data.field)
            verify(input !== null, data.field)
            tryVerify(function() { return input.visible })
            input.forceActiveFocus()
            input.text = ""
            for (var i = 0; i < data.max + 5; ++i)
                keyClick(Qt.Key_A)
            compare(input.text.length, data.max)
            if (data.hidden) {
                compare(input.echoMode, TextInput.Password)
                verify(input.displayText.indexOf("a") < 0, input.displayText)
                verify(input.inputMethodHints & Qt.ImhSensitiveData)
            } else {
                compare(input.echoMode, TextInput.Normal)
            }
        }

        // Faults caught: a code asked for without an address, a second code
        // sent during the countdown, a countdown of another length or shown
        // in another form, the button not offered again at its end.
        function test_resendCountdown() {
            forgot.countdownIntervalMs = 3600000 // the test ticks it itself
            var button = findChild(forgot, "sendCodeButton")
            var timer = findChild(forgot, "resendCountdown")
            verify(!button.enabled)
            forgot.sendCode()
            compare(manager.calls, [])
            findChild(forgot, "emailInput").text = "mira@example.com"
            verify(button.enabled)
            compare(button.label, "Send Code")
            mouseClick(button)
            compare(manager.calls, ["receiveCode mira@example.com"])
            compare(button.label, "Resend(60s)")
            verify(!button.enabled)
            mouseClick(button)
            forgot.sendCode()
            compare(manager.calls.length, 1)
            for (var i = 0; i < 59; ++i)
                timer.triggered()
            compare(button.label, "Resend(1s)")
            verify(!button.enabled)
            timer.triggered()
            compare(button.label, "Send Code")
            verify(button.enabled)
            verify(!timer.running)
            mouseClick(button)
            compare(manager.calls.length, 2)
        }

        // Faults caught: the countdown started for a code that never went out
        // (no network, a refusal), so the user waits a minute for nothing.
        function test_noCountdownWithoutACode_data() {
            return [
                { tag: "network error", reply: { "error": "network_error", "error_description": "" } },
                { tag: "refused", reply: { "code": 10047, "msg": "" } },
            ]
        }
        function test_noCountdownWithoutACode(data) {
            manager.receiveReply = data.reply
            var button = findChild(forgot, "sendCodeButton")
            findChild(forgot, "emailInput").text = "mira@example.com"
            mouseClick(button)
            compare(manager.calls, ["receiveCode mira@example.com"])
            compare(button.label, "Send Code")
            verify(button.enabled)
            verify(!findChild(forgot, "resendCountdown").running)
        }

        // Fault caught: a countdown that never runs on its own timer.
        function test_countdownRunsOnItsTimer() {
            forgot.countdownIntervalMs = 5
            findChild(forgot, "emailInput").text = "mira@example.com"
            forgot.sendCode()
            tryCompare(findChild(forgot, "sendCodeButton"), "label", "Send Code", 60000)
        }

        // Faults caught: the new password sent before the code is verified,
        // the check sent again once verified, the popup left open after the
        // new password went out, the new-password field shown too early.
        function test_confirmFollowsVerification() {
            findChild(forgot, "emailInput").text = "mira@example.com"
            findChild(forgot, "codeInput").text = "4f2a9c"
            verify(!findChild(forgot, "newPasswordInput").parent.visible)
            mouseClick(findChild(forgot, "confirmButton"))
            compare(manager.calls, ["vaildateCode mira@example.com 4f2a9c"])
            verify(forgot.visible)
            manager.verifySuccess = true
            verify(findChild(forgot, "newPasswordInput").parent.visible)
            findChild(forgot, "newPasswordInput").text = "Fresh-pw3"
            mouseClick(findChild(forgot, "confirmButton"))
            compare(manager.calls, ["vaildateCode mira@example.com 4f2a9c",
                                    "findPassword mira@example.com 4f2a9c Fresh-pw3"])
            verify(!forgot.visible)
        }

        // Fault caught: a recovery opened after an earlier one skipping the
        // code check.
        function test_openStartsUnverified() {
            manager.verifySuccess = true
            forgot.open()
            verify(!manager.verifySuccess)
        }

        // Fault caught: the change sent with the fields mixed up.
        function test_changeSendsTheThreeFields() {
            findChild(change, "currentPasswordInput").text = "Old-pass1"
            findChild(change, "newPasswordInput").text = "New-pass2"
            findChild(change, "confirmPasswordInput").text = "New-pass3"
            mouseClick(findChild(change, "confirmButton"))
            compare(manager.calls, ["updatePassword Old-pass1 New-pass2 New-pass3"])
        }

        function test_tip_data() {
            return [
                { tag: "forgot success", popup: "forgot", success: true },
                { tag: "forgot failure", popup: "forgot", success: false },
                { tag: "change success", popup: "change", success: true },
                { tag: "change failure", popup: "change", success: false },
            ]
        }
        // Faults caught: a failure drawn green or with the tick, a success red,
        // an empty message still taking its row, the message left for the next
        // opening after "Cancel".
        function test_tip(data) {
            var popup = popupOf(data.popup)
            var tip = findChild(popup, "popupTip")
            verify(!tip.visible)
            manager.tureTip = data.success
            manager.poPupTip = "Some message"
            verify(tip.visible)
            compare(findChild(popup, "popupTipText").text, "Some message")
            compare(String(findChild(popup, "popupTipIcon").source),
                    data.success ? "qrc:/Image/TitleView/true.svg" : "qrc:/Image/TitleView/error.svg")
            tryCompare(findChild(popup, "popupTipIcon"), "status", Image.Ready)
            compare(Qt.colorEqual(findChild(popup, "popupTipText").color, data.success ? "#16B45B" : "#F53F3F"), true)
            mouseClick(findChild(popup, "cancelButton"))
            compare(manager.calls, ["setPoPupTip "])
            compare(manager.poPupTip, "")
            verify(!popup.visible)
        }
    }
}
