#pragma once

#include <QUrl>

#include <functional>

// Hands an address to the desktop's default handler (a file URL opens in the
// program registered for that kind of file, a web address in the browser).
// Tests install an opener of their own so that nothing is started.
namespace krax::platform::UrlOpener {

// Stands in for the desktop's handler: answers at once whether a program took
// the address.
using Opener = std::function<bool(const QUrl& url)>;

// Hands the address to the installed opener, or to the desktop's default
// handler when none is installed, and returns at once: the GUI thread never
// waits for the desktop. When no program takes the address, `whenRefused` is
// called later from the event loop, never from inside open(); when one does,
// nothing is called. Either way the callback is let go once the answer is in.
//
// Where the desktop has xdg-open, its exit status is the answer: non-zero (no
// program for the address, or the program failed), or xdg-open failing to
// start or being killed, is a refusal. Where xdg-open runs the program in its
// place and so is still running after a moment and a half, that program has
// the address, and how it ends later is no answer about opening it.
void open(const QUrl& url, std::function<void()> whenRefused = {});

// Whether the address is a web page: a valid http or https address with a
// host. Addresses that come from outside (a server's answer, a document) are
// opened only when they are, so that they can never start a local program or
// open a local file.
bool isWebAddress(const QUrl& url);

// Whether the host is this machine: a numeric loopback address (127.0.0.0/8,
// ::1, with or without brackets) or the name "localhost" in any letter case.
// Names are never looked up, so no other name counts, whatever it resolves to.
bool isThisMachine(const QString& host);

// Whether the address is a web address (as isWebAddress) that is reached
// securely: https to any host, plain http only to a server on this machine
// (isThisMachine), where nothing crosses a network. Reports are sent, and
// addresses from the maker's server opened, only when it holds. This is the
// one place that decides when plain http is allowed.
bool isSecureWebAddress(const QUrl& url);

// Makes `opener` the one that open() uses from now on; empty restores the
// desktop's default handler.
void install(Opener opener);

} // namespace krax::platform::UrlOpener
