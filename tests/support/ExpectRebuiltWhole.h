#pragma once

#include "PageFolder.h"
#include "RebuiltPageShape.h"
#include "controls/networkpage/NetworkPageRebuilder.h"

#include <QByteArrayView>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace krax::test {

// Expects each page rebuilt whole, in the form the rebuilt page keeps.
inline void expectRebuiltWhole(const std::vector<NamedPage>& pages)
{
    for (const NamedPage& page : pages) {
        SCOPED_TRACE(page.name);
        const RebuiltPageShape shape =
            scanRebuiltPage(controls::NetworkPageRebuilder::Rebuild(QByteArrayView(page.page)));
        EXPECT_EQ(shape.fault, QString());
        EXPECT_EQ(shape.notShownKB, 0);
    }
}

} // namespace krax::test
