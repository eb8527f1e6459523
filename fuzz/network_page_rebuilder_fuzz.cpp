// Feeds arbitrary bytes to the rebuilder of pages from the network, as the
// maker's server could send them. Beyond not crashing, the rebuilt page must
// have the rebuilt form and stay within its caps: with the usual limits, and
// with tight ones whose caps are hit at once.

#include "RebuiltPageShape.h"
#include "controls/text/NetworkPageRebuilder.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using krax::controls::NetworkPageRebuilder;

void requireRebuiltForm(QByteArrayView page, const NetworkPageRebuilder::Limits& limits)
{
    const krax::test::RebuiltPageShape shape =
        krax::test::scanRebuiltPage(NetworkPageRebuilder::Rebuild(page, limits));
    if (!shape.fault.isEmpty() || !shape.capExceeded(limits).isEmpty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView page(data, qsizetype(size));
    requireRebuiltForm(page, NetworkPageRebuilder::Limits());
    requireRebuiltForm(page, NetworkPageRebuilder::Limits{8, 3, 1, 1, 1});
    return 0;
}
