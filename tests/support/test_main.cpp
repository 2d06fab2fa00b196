// Test entry shared by every test executable: a QApplication on the offscreen
// platform, so widget tests never need a display and no modal loop is entered.
// Every test runs with the dialog service in scripted mode: a dialog that the
// test did not expect fails the test instead of blocking it.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/dialogs.h"

namespace {

class DialogGuard : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        auto& d = qrv::DialogService::instance();
        d.reset();
        d.setMode(qrv::DialogMode::Scripted);
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        auto& d = qrv::DialogService::instance();
        for (const auto& r : d.unexpected())
            ADD_FAILURE() << "unexpected dialog: [" << r.caption.toStdString() << "] "
                          << r.instruction.toStdString() << ": " << r.text.toStdString();
        d.reset();
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Where the tests find the sources, the fixtures and the built program.
    if (qEnvironmentVariableIsEmpty("QRV_SOURCE_DIR"))
        qputenv("QRV_SOURCE_DIR", QRV_SOURCE_DIR_BUILD);
    if (qEnvironmentVariableIsEmpty("QRV_FIXTURES"))
        qputenv("QRV_FIXTURES", QRV_SOURCE_DIR_BUILD "/tests/fixtures");
    if (qEnvironmentVariableIsEmpty("QRV_BINARY_DIR"))
        qputenv("QRV_BINARY_DIR", QRV_BINARY_DIR_BUILD);
    // The application object is left to the end of the process, not
    // destroyed: destroying it tears down the font configuration, which
    // loads it first (the fonts and their settings) when no test drew text,
    // and that was a tenth of a short case's time.
    auto* app = new QApplication(argc, argv);
    Q_UNUSED(app);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DialogGuard);
    return RUN_ALL_TESTS();
}
