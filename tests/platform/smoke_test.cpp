#include <gtest/gtest.h>
#include <QApplication>

TEST(Smoke, ApplicationRunsOffscreen)
{
    ASSERT_NE(qApp, nullptr);
}
