#pragma once

#include <QTest>

// A test program holds the test classes of one test folder, compiled together so
// that they parse the Qt and program headers once and link once. ctest starts it
// once per class: `<program> <test class> [QtTest options]`, so every class still
// runs in a process of its own, with its own label and time-out. A class
// registers itself with one of the macros below in place of QtTest's
// QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN; each runs the class
// exactly as that QtTest macro's main would (the same application object,
// attributes and init hook).
namespace TestMain {

using Run = int (*)(int argc, char** argv);

struct Registration {
    Registration(const char* testClass, Run run);
};

} // namespace TestMain

#define KBAY_TEST_REGISTER(TestObject, ...) \
    static const TestMain::Registration kbayTestRegistration##TestObject( \
        #TestObject, [](int argc, char** argv) -> int { __VA_ARGS__ });

// QApplication where the program links Qt Widgets, else QGuiApplication where it
// links Qt Gui, as QTEST_MAIN chooses.
#define KBAY_TEST_MAIN(TestObject) KBAY_TEST_REGISTER(TestObject, QTEST_MAIN_IMPL(TestObject))

#define KBAY_TEST_GUILESS_MAIN(TestObject) \
    KBAY_TEST_REGISTER(TestObject, \
        TESTLIB_SELFCOVERAGE_START(#TestObject) \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
        QCoreApplication app(argc, argv); \
        app.setAttribute(Qt::AA_Use96Dpi, true); \
        TestObject tc; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return QTest::qExec(&tc, argc, argv);)

#define KBAY_TEST_APPLESS_MAIN(TestObject) \
    KBAY_TEST_REGISTER(TestObject, \
        TESTLIB_SELFCOVERAGE_START(#TestObject) \
        TestObject tc; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return QTest::qExec(&tc, argc, argv);)
