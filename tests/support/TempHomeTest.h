#pragma once

#include "TempHome.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace krax::test {

// Base fixture for tests that touch the user's files: each test gets a fresh home.
class TempHomeTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_home.isValid()) << "could not create a temporary home"; }

    QString homePath() const { return m_home.path(); }

    // Lets other users pass through the home, which is private to its user,
    // for a test that drops root's powers: what it then meets is the mode of
    // the folder or file it set up inside, not the home's.
    void openHomeToOthers() const
    {
        ASSERT_EQ(::chmod(QFile::encodeName(homePath()).constData(), 0755), 0) << homePath().toStdString();
    }

private:
    TempHome m_home;
};

} // namespace krax::test
