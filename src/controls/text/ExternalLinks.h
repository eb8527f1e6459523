#pragma once

#include <QUrl>

#include <functional>

// Addresses that the text controls and the HTML view hand to the desktop.
// Only web and mail addresses leave the program: a link in typed or fetched
// text must never start a local program, open a local file or reach a network
// share through the desktop's URL handlers.
namespace krax::controls::ExternalLinks {

// How a control hands an address on; tests give a control their own. The
// handler's answer comes later, if at all, and is its own to tell the user.
using Opener = std::function<void(const QUrl& url)>;

// Whether the address may be opened outside: a valid http, https or mailto address.
bool IsOpenable(const QUrl& url);

// Hands the address to the opener when it may be opened outside (to the
// program's own URL opener when the opener is empty). Answers whether it was
// handed on.
bool Open(const QUrl& url, const Opener& opener);

} // namespace krax::controls::ExternalLinks
