// Entry of the window, drawing and report tests: a QApplication (offscreen platform unless told).
// Listed among a test's libraries, its main is taken instead of the shared one.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Exported workbooks are checked by the tests, not opened on the desktop.
    qputenv("ORBALT_NO_DESKTOP_OPEN", "1");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
