/*
 * Captures the calling thread's stack with the execinfo functions, then turns each frame's symbol
 * text into a line with its C++ name demangled.
 */
#include "platform/NativeBacktrace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace krax::platform::NativeBacktrace {
namespace {

// "module(mangled+0x12) [0x...]" with the symbol made readable where it can be.
QString readableFrame(const char* symbol)
{
    QString frame = QString::fromLocal8Bit(symbol);
    const qsizetype open = frame.indexOf(u'(');
    const qsizetype plus = frame.indexOf(u'+', open);
    // In "app(_Z3foov+0x12)" the name lies between positions 3 and 11; "app(+0x12)" has none, so
    // plus equals open + 1 and the text is returned as it is.
    if (open < 0 || plus <= open + 1)
        return frame;
    const QByteArray mangled = frame.mid(open + 1, plus - open - 1).toLocal8Bit();
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), &std::free);
    // Names that are not mangled, such as main, fail to demangle and keep their text unchanged.
    if (status != 0 || !demangled)
        return frame;
    return frame.left(open + 1) + QString::fromLocal8Bit(demangled.get()) + frame.mid(plus);
}

} // namespace

QStringList Capture(int skip, int maximum)
{
    if (maximum <= 0)
        return {};
    // One more frame for this function itself.
    std::vector<void*> frames(static_cast<std::size_t>(maximum + skip + 1));
    const int count = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    // One allocation holds both the pointer array and its strings, so only the array is freed,
    // after the texts have been copied out.
    const std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames.data(), count),
                                                               &std::free);
    QStringList lines;
    for (int index = skip + 1; index < count && lines.size() < maximum; ++index)
        lines.append(symbols
                         ? readableFrame(symbols.get()[index])
                         : QStringLiteral("0x") + QString::number(quintptr(frames[std::size_t(index)]), 16));
    return lines;
}

} // namespace krax::platform::NativeBacktrace
