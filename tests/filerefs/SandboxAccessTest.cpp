/*
 * Checks that access to a sandboxed file is opened and closed in balanced pairs. A file is
 * registered in a process-wide registry, which holds one shared entry for it. Each call to
 * startAccessing raises the open count on that entry's URL and hands out a token, and stopping or
 * destroying the token lowers the count again. The token refers to its entry only weakly, so it
 * must cope with a file that has no entry and with an entry that dies first. Besides the count,
 * the tests read the messages written to standard error, which show how often each step ran.
 */
#include "FileFixtures.h"
#include "SandboxStateTest.h"
#include "StandardErrorCapture.h"
#include "filerefs/CFURLSecurityAccess.h"
#include "filerefs/FileLocationData.h"
#include "filerefs/SandboxTVX.h"
#include "filerefs/simpleCFURLRef.h"

#include <gtest/gtest.h>

using namespace krax::filerefs;
using krax::platform::FolderItem;
using krax::test::captureStandardError;
using krax::test::touch;

namespace {

class SandboxAccessTest : public krax::test::SandboxStateTest
{
protected:
    // The file is made on disk before the item that names it, so tests begin with a file that
    // exists. Calling this twice with one name gives the same path, not a second file.
    FolderItem fileNamed(const QString& name) const
    {
        const QString path = homePath() + QLatin1Char('/') + name;
        touch(path);
        return FolderItem(path);
    }

    // Registers the file as a resolved bookmark would, and answers its entry.
    static std::shared_ptr<simpleCFURLRef> registered(const FolderItem& file)
    {
        return SandboxTVX::RegisterResolvedBookmark(file, SandboxTVX::CFURLCreate(file));
    }

    // Goes through the URL that the entry owns, so the entry must hold a non-null CFURLRef.
    static int openAccesses(const simpleCFURLRef& entry) { return entry.CFURLRef->OpenAccessCount(); }
};

TEST_F(SandboxAccessTest, AFileWithoutABookmarkGetsATokenThatClosesNothing)
{
    const FolderItem file = fileNamed("plain.txt");
    EXPECT_EQ(SandboxTVX::findBookmarkRef(file), nullptr);
    // The ASSERT inside the lambda returns from the lambda only, so the checks below still run
    // after it fails.
    QByteArray log = captureStandardError([&file] {
        const std::unique_ptr<CFURLSecurityAccess> token = SandboxTVX::startAccessing(file);
        ASSERT_NE(token, nullptr);
        EXPECT_TRUE(token->Ref.expired());
        token->stopAccessing();
    });
    EXPECT_TRUE(log.isEmpty()) << log.toStdString();
    EXPECT_TRUE(SandboxTVX::openBookmarks().empty());
}

TEST_F(SandboxAccessTest, TheRegistryKeepsTheFirstEntryOfAFileForTheRun)
{
    const FolderItem file = fileNamed("kept.txt");
    const std::shared_ptr<simpleCFURLRef> first = registered(file);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->URLPath, FileLocationData::FileURL(file));
    EXPECT_EQ(first->CFURLRef->urlPath(), FileLocationData::FileURL(file));
    EXPECT_EQ(SandboxTVX::findBookmarkRef(file), first);

    // A second resolution of the same file keeps the entry and its URL.
    const krax::platform::SecurityScopedURL* firstURL = first->CFURLRef.get();
    // This call passes a newly made URL for the same file. Comparing the raw pointer on the next
    // line shows that the entry still owns its first URL, so accesses already counted on it are
    // not lost.
    EXPECT_EQ(registered(file), first);
    EXPECT_EQ(first->CFURLRef.get(), firstURL);
    EXPECT_EQ(SandboxTVX::openBookmarks().size(), 1U);
    EXPECT_EQ(SandboxTVX::openBookmarks().at(first->URLPath), first);

    EXPECT_EQ(SandboxTVX::findBookmarkRef(fileNamed("other.txt")), nullptr);
}

TEST_F(SandboxAccessTest, EachTokenClosesItsOwnAccessOnceByStopOrRelease)
{
    const FolderItem file = fileNamed("open.txt");
    const std::shared_ptr<simpleCFURLRef> entry = registered(file);
    // The opening message names both path and identifier, the closing one the identifier alone, so
    // the identifier is what ties the two together.
    const QByteArray id = QByteArray::number(entry->URLIdentifier());
    const QByteArray opened = "Access opened \"" + entry->URLPath.toUtf8() + "\" (" + id + ")";
    const QByteArray closed = "Access closed \"" + id + "\"";

    std::unique_ptr<CFURLSecurityAccess> first;
    std::unique_ptr<CFURLSecurityAccess> second;
    // Both tokens are declared outside the lambda. Were they local to it, they would be destroyed
    // at its end and the count below would be 0, not 2.
    QByteArray log = captureStandardError([&] {
        first = SandboxTVX::startAccessing(file);
        second = SandboxTVX::startAccessing(file);
    });
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Ref.lock(), entry);
    EXPECT_EQ(openAccesses(*entry), 2);
    EXPECT_EQ(log.count(opened), 2) << log.toStdString();

    // Stopping one token closes its access only, and only the first time.
    log = captureStandardError([&first] {
        first->stopAccessing();
        first->stopAccessing();
    });
    EXPECT_EQ(openAccesses(*entry), 1);
    EXPECT_EQ(log.count(closed), 1) << log.toStdString();
    // The entry is still alive here, so the expiry means that stopAccessing dropped the token's
    // own reference. That is why the second stop and the later reset do nothing.
    EXPECT_TRUE(first->Ref.expired());
    log = captureStandardError([&first] { first.reset(); });
    EXPECT_TRUE(log.isEmpty()) << log.toStdString();
    EXPECT_EQ(openAccesses(*entry), 1);

    // Releasing the other token closes the other access.
    log = captureStandardError([&second] { second.reset(); });
    EXPECT_EQ(openAccesses(*entry), 0);
    EXPECT_EQ(log.count(closed), 1) << log.toStdString();

    // The entry stays registered after all its accesses are closed.
    EXPECT_EQ(SandboxTVX::findBookmarkRef(file), entry);
}

TEST_F(SandboxAccessTest, ATokenWhoseEntryIsGoneClosesNothing)
{
    // Made directly and not registered, so this pointer is the sole owner and resetting it
    // destroys the entry. The registry would keep a registered one alive.
    auto entry =
        simpleCFURLRef::Make(QStringLiteral("file:///gone"),
                             krax::platform::SecurityScopedURL::Create(QStringLiteral("file:///gone")));
    std::unique_ptr<CFURLSecurityAccess> token = entry->startAccessing();
    ASSERT_NE(token, nullptr);
    entry.reset();
    EXPECT_TRUE(token->Ref.expired());
    const QByteArray log = captureStandardError([&token] {
        token->stopAccessing();
        token.reset();
    });
    EXPECT_TRUE(log.isEmpty()) << log.toStdString();
}

TEST_F(SandboxAccessTest, MakingABookmarkTextHoldsAccessToARegisteredFileWhileItReadsIt)
{
    const FolderItem file = fileNamed("marked.txt");
    const std::shared_ptr<simpleCFURLRef> entry = registered(file);
    // The returned text is ignored: the messages show one access opened and closed, and the count
    // is back at 0.
    const QByteArray log = captureStandardError([&file] { SandboxTVX::CreateBookmarkDataTVX(file); });
    EXPECT_EQ(log.count("Access opened"), 1) << log.toStdString();
    EXPECT_EQ(log.count("Access closed"), 1) << log.toStdString();
    EXPECT_EQ(openAccesses(*entry), 0);
}

TEST_F(SandboxAccessTest, URLsAndRanges)
{
    EXPECT_EQ(SandboxTVX::CFURLCreate(std::nullopt), nullptr);
    const FolderItem file = fileNamed("url.txt");
    std::unique_ptr<krax::platform::SecurityScopedURL> url = SandboxTVX::CFURLCreate(file);
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->urlPath(), FileLocationData::FileURL(file));
    SandboxTVX::CFRelease(std::move(url));

    // The fraction is cut off, not rounded: 4096.9 becomes 4096, where rounding would give 4097.
    const SandboxTVX::CFRange range = SandboxTVX::CFRangeMake(3.0F, 4096.9F);
    EXPECT_EQ(range.location, 3);
    EXPECT_EQ(range.length, 4096);
}

} // namespace
