import QtQuick 2.15
import QtTest 1.15
import "../../../../app/qml/Account"

// The login page (with its registration) and the user popup on a stand-in of
// the account object that records the calls.
Item {
    width: 1000
    height: 800

    QtObject {
        id: manager
        property string registerTip: ""
        property string poPupTip: ""
        property bool tureTip: false
        property bool loginSuccess: false
        property bool regisSuccess: false
        property bool weixinLogin: false
        property string userAccount: "alice"
        property string nickName: "Alice"
        property string useEmail: "alice@example.com"
        property string wechatQRUrl: ""
        // What the next login or registration makes of the flags.
        property bool nextLoginSucceeds: false
        property bool nextRegistrationSucceeds: false
        property bool busy: false
        property string wechatQRError: ""
        property var calls: []
        signal requestFinished(string operation, var reply)
        function record(call) { var c = calls.slice(); c.push(call); calls = c }
        function cancelRequest() { record("cancelRequest") }
        // The next login finds no server.
        property bool nextLoginUnreachable: false
        function setRegisterTip(value) { record("setRegisterTip " + value); registerTip = value }
        function setPoPupTip(value) { poPupTip = value }
        function loginUser(name, password) {
            record("loginUser " + name + " " + password)
            if (nextLoginUnreachable) {
                registerTip = "The server could not be reached"
                requestFinished("login", { "error": "network_error", "error_description": "" })
                return
            }
            if (nextLoginSucceeds)
                loginSuccess = true
            else
                registerTip = "Incorrect username or password"
            requestFinished("login", { "code": nextLoginSucceeds ? 0 : 10003 })
        }
        function registerUser(name, password, again, email) {
            record("registerUser " + name + " " + password + " " + again + " " + email)
            if (nextRegistrationSucceeds)
                regisSuccess = true
            requestFinished("register", { "code": nextRegistrationSucceeds ? 0 : 10005 })
        }
        function logOutSign() {
            record("logOutSign")
            loginSuccess = false
            requestFinished("logout", { "code": 0 })
        }
        function getWechatQRcode() { record("getWechatQRcode") }
        function stopScanPolling() { record("stopScanPolling") }
        function setScanBind(value) {}
    }

    LoginPage {
        id: login
        x: 20
        y: 20
        manager: manager
        tipClearMs: 3600000 // the test fires it itself
    }
    LoginPage {
        id: defaultLogin
        manager: null
    }
    UserPopup {
        id: user
        x: 520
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
    function typeInto(input, text) {
        input.forceActiveFocus()
        input.text = ""
        for (var i = 0; i < text.length; ++i)
            input.insert(input.cursorPosition, text[i])
    }

    TestCase {
        name: "AccountPages"
        when: windowShown

        function init() {
            manager.registerTip = ""
            manager.loginSuccess = false
            manager.regisSuccess = false
            manager.weixinLogin = false
            manager.nextLoginSucceeds = false
            manager.nextRegistrationSucceeds = false
            manager.nextLoginUnreachable = false
            manager.busy = false
            manager.wechatQRError = ""
            login.open()
            user.open()
            manager.calls = []
        }

        function test_fields_data() {
            return [
                { tag: "login account", registering: false, field: "loginAccountInput", max: 50, hidden: false },
                { tag: "login password", registering: false, field: "loginPasswordInput", max: 20, hidden: true },
                { tag: "register account", registering: true, field: "registerAccountInput", max: 50, hidden: false },
                { tag: "register password", registering: true, field: "registerPasswordInput", max: 20, hidden: true },
                { tag: "register confirmation", registering: true, field: "registerConfirmInput", max: 20, hidden: true },
                { tag: "register e-mail", registering: true, field: "registerEmailInput", max: 50, hidden: false },
            ]
        }
        // Faults caught: a password shown in the clear (or copied out by
        // selection), a field taking more than the service's length.
        function test_fields(data) {
            login.registering = data.registering
            var input = findChild(login, data.field)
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

        function test_registrationCharacters_data() {
            var fields = ["registerAccountInput", "registerPasswordInput", "registerConfirmInput", "registerEmailInput"]
            var rows = []
            for (var i = 0; i < fields.length; ++i) {
                rows.push({ tag: fields[i] + " accepted", field: fields[i], typed: "Ab9!?@#¥%&*().", kept: "Ab9!?@#¥%&*()." })
                rows.push({ tag: fields[i] + " refused", field: fields[i], typed: "a b-c_d<é中~$", kept: "abcd" })
            }
            return rows
        }
        // Fault caught: a registration field taking a character the account
        // service refuses (blank, dash, underscore, accents, CJK, "$", "~").
        function test_registrationCharacters(data) {
            login.registering = true
            var input = findChild(login, data.field)
            typeInto(input, data.typed)
            compare(input.text, data.kept)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Minus)
            compare(input.text, data.kept)
        }

        // Faults caught: a login sent with a field empty, with the fields
        // swapped; the page closed after a refused login, or left open after
        // one that took; the fields kept after the login.
        function test_login() {
            var button = findChild(login, "loginButton")
            verify(!button.enabled)
            findChild(login, "loginAccountInput").text = "alice"
            verify(!button.enabled)
            login.logIn()
            compare(manager.calls, [])
            findChild(login, "loginPasswordInput").text = "Al1ce!pass"
            verify(button.enabled)
            mouseClick(button)
            compare(manager.calls, ["loginUser alice Al1ce!pass"])
            verify(login.visible)
            compare(findChild(login, "loginTip").text, "Incorrect username or password")
            verify(findChild(login, "loginTip").visible)

            manager.nextLoginSucceeds = true
            mouseClick(button)
            verify(!login.visible)
            compare(findChild(login, "loginAccountInput").text, "")
            compare(findChild(login, "loginPasswordInput").text, "")
        }

        // Faults caught: the message left from the last time the page was
        // open, never emptied while the page stays open, or emptied by a timer
        // that is not started when the page shows.
        function test_tipClears() {
            var timer = findChild(login, "loginTipClear")
            verify(timer.running)
            compare(timer.interval, 3600000)
            manager.registerTip = "User does not exist"
            verify(findChild(login, "loginTip").visible)
            compare(String(findChild(login, "popupTipIcon").source), "qrc:/Image/TitleView/error.svg")
            timer.triggered()
            compare(manager.registerTip, "")
            manager.registerTip = "User does not exist"
            login.close()
            compare(manager.registerTip, "")
            verify(!timer.running)
            manager.registerTip = "User does not exist"
            login.open()
            compare(manager.registerTip, "")
            verify(timer.running)
            compare(defaultLogin.tipClearMs, 5000)
        }

        // Faults caught: a registration sent incomplete or with the fields
        // mixed up; the fields kept after it took; the page left open.
        function test_register() {
            mouseClick(findChild(login, "registerLink"))
            verify(login.registering)
            var button = findChild(login, "registerButton")
            verify(!button.enabled)
            findChild(login, "registerAccountInput").text = "carol"
            findChild(login, "registerPasswordInput").text = "C4rol!pw"
            findChild(login, "registerConfirmInput").text = "C4rol!px"
            verify(!button.enabled)
            findChild(login, "registerEmailInput").text = "c@example.com"
            verify(button.enabled)
            mouseClick(button)
            compare(manager.calls, ["registerUser carol C4rol!pw C4rol!px c@example.com"])
            verify(login.visible)
            manager.nextRegistrationSucceeds = true
            mouseClick(button)
            verify(!login.visible)
            compare(findChild(login, "registerAccountInput").text, "")
            compare(findChild(login, "registerEmailInput").text, "")
        }

        // Faults caught: the scan tab asking for a code while hidden, or not
        // stopping the poll when the user goes back to the account tab.
        function test_scanTab() {
            function scanCalls() {
                return manager.calls.filter(function(call) { return call.indexOf("setRegisterTip") !== 0 })
            }
            compare(manager.calls, [])
            login.showTab(1)
            tryVerify(function() { return scanCalls().length === 1 })
            compare(scanCalls(), ["getWechatQRcode"])
            login.showTab(0)
            compare(scanCalls(), ["getWechatQRcode", "stopScanPolling"])
        }

        // Faults caught: a click or Enter while a login waits sending another;
        // the button not saying that it waits; × not giving the login up.
        function test_waitingLogin() {
            var button = findChild(login, "loginButton")
            findChild(login, "loginAccountInput").text = "alice"
            findChild(login, "loginPasswordInput").text = "Al1ce!pass"
            manager.busy = true
            verify(!button.enabled)
            compare(button.label, "Logging in…")
            mouseClick(button)
            login.logIn()
            compare(manager.calls, [])
            mouseClick(findChild(login, "loginPageClose"))
            verify(!login.visible)
            compare(manager.calls.filter(function(call) { return call.indexOf("setRegisterTip") !== 0 }),
                    ["cancelRequest"])
        }

        // Faults caught: a login that found no server showing nothing; no
        // retry offered; the QR tab saying "Loading the QR code…" for good, or
        // its retry asking nothing.
        function test_unreachable() {
            var button = findChild(login, "loginButton")
            findChild(login, "loginAccountInput").text = "alice"
            findChild(login, "loginPasswordInput").text = "Al1ce!pass"
            manager.nextLoginUnreachable = true
            mouseClick(button)
            verify(login.visible)
            compare(findChild(login, "loginTip").text, "The server could not be reached")
            compare(button.label, "Retry")
            verify(button.enabled)

            login.showTab(1)
            manager.wechatQRError = "The server could not be reached"
            var failure = findChild(login, "scanCodeFailure")
            verify(failure !== null)
            tryVerify(function() { return failure.visible })
            verify(!findChild(login, "scanCodeWaiting").visible)
            compare(findChild(login, "scanCodeFailureText").text, "The server could not be reached")
            manager.calls = []
            mouseClick(findChild(login, "scanCodeRetry"))
            compare(manager.calls, ["getWechatQRcode"])
        }

        // Fault caught: a message of one tab left standing on the other.
        function test_tabSwitchClearsTip() {
            manager.registerTip = "Incorrect username or password"
            login.showTab(1)
            compare(manager.registerTip, "")
        }

        // Faults caught: the user popup not showing the account, offering the
        // wrong binding, or staying open after a logout that took.
        function test_userPopup() {
            compare(findChild(user, "userAccountValue").text, "alice")
            compare(findChild(user, "userNicknameValue").text, "Alice")
            compare(findChild(user, "bindButton").label, "Bind WeChat account")
            manager.weixinLogin = true
            compare(findChild(user, "bindButton").label, "Bind original account")
            manager.loginSuccess = true
            mouseClick(findChild(user, "logoutButton"))
            compare(manager.calls, ["logOutSign"])
            verify(!user.visible)
        }
    }
}
