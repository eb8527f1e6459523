/*
 * Checks how a user's full name is taken from the comment field of the account entry, first on
 * fixed texts and then for the user running the test. The second case computes its expected name
 * with the same parser, so only the first pins the parsing itself.
 */
#include "platform/SystemInformation.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <tuple>

namespace Info = krax::platform::SystemInformation;

TEST(SystemInformationTest, TheFullNameIsTheFirstFieldOfTheAccountComment)
{
    // Each row is comment, login name and expected name. An ampersand becomes the login with its
    // first letter raised, "ada" giving "Ada"; with an empty login it leaves nothing.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Ada Quill,Room 4,555-0100,,", "ada", "Ada Quill"},
        {"Ada Quill", "ada", "Ada Quill"},
        {"& Quill,,,", "ada", "Ada Quill"}, // "&" stands for the login name
        {",Room 4", "ada", ""},
        {"", "ada", ""},
        {"&", "", ""},
    };
    for (const auto& [comment, login, expected] : cases) {
        EXPECT_EQ(Info::FullNameFromAccountComment(QString::fromUtf8(comment), QString::fromUtf8(login))
                      .toStdString(),
                  expected)
            << comment;
    }
}

TEST(SystemInformationTest, TheUserNamesAreTheRunningAccounts)
{
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Info::ShortUsername(), QString::fromLocal8Bit(entry->pw_name));
    EXPECT_EQ(Info::UserName(),
              Info::FullNameFromAccountComment(QString::fromLocal8Bit(entry->pw_gecos ? entry->pw_gecos : ""),
                                               QString::fromLocal8Bit(entry->pw_name)));
}
