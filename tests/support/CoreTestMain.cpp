#include "support/LoopbackOnly.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quorvix"));
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvix"));
    // Even a test that forgets its own folders never touches the real ones.
    testsupport::TempHome processHome;
    testsupport::refuseOtherHosts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
