/*
 * Checks that a cancel flag leaves a rebuild's result unchanged while false, and once true makes
 * the rebuild answer nullopt and a writer report itself full.
 */
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "controls/networkpage/RebuiltPageWriter.h"

#include <gtest/gtest.h>

#include <atomic>

using krax::controls::NetworkPageRebuilder;
using krax::controls::RebuiltPageWriter;

TEST(RebuildCancelTest, ACancelledRebuildAnswersNothingAndItsWriterTakesNoMore)
{
    const QByteArray page = QByteArray("<p>Words of a page.</p>").repeated(1000);
    std::atomic<bool> cancelled = false;
    const std::optional<QByteArray> whole = NetworkPageRebuilder::Rebuild(QByteArrayView(page), cancelled);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(*whole, NetworkPageRebuilder::Rebuild(QByteArrayView(page)));

    // Set before the call, so the outcome depends on no second thread or timing.
    cancelled = true;
    EXPECT_EQ(NetworkPageRebuilder::Rebuild(QByteArrayView(page), cancelled), std::nullopt);

    // The writer is full once cancelled: the reader of the page stops at the
    // next thing it reads.
    std::atomic<bool> cancelledWhileRead = false;
    // The writer is given the flag's address, so the flag is declared first and outlives it.
    RebuiltPageWriter writer(NetworkPageRebuilder::Limits(), &cancelledWhileRead);
    writer.Text("Words");
    EXPECT_FALSE(writer.Full());
    // Nothing is written between the two checks, so only the flag can turn Full() true.
    cancelledWhileRead = true;
    EXPECT_TRUE(writer.Full());
}
