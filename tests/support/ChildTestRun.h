#pragma once

#include "FontSets.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace krax::test {

// What a child run of this test program printed and how it ended: for the
// tests that need a process of their own (another font configuration,
// another language), whose child side prints its findings as "name: value"
// lines.
struct ChildTestRun
{
    bool finished = false;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QString output; // standard output
    QString errors; // standard error

    // The value of the first line "name: value", or an empty text.
    QString Value(const QString& name) const
    {
        const QString prefix = name + QStringLiteral(": ");
        for (const QString& line : output.split(u'\n')) {
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
        }
        return {};
    }
};

// Starts the tests of this program that `filter` names in a child process,
// with the environment given.
inline void startChildTests(QProcess& child, const QString& filter, const QProcessEnvironment& environment)
{
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
}

// Waits for the child to end and tells how it did, with what it wrote to
// standard error before (`errorsSoFar`), which the caller has read already;
// until `deadline`, which only keeps a broken build from hanging (the child
// is then killed).
inline ChildTestRun finishChildTests(QProcess& child, QDeadlineTimer deadline,
                                     const QByteArray& errorsSoFar = {})
{
    ChildTestRun run;
    run.finished = child.waitForFinished(int(qMax<qint64>(0, deadline.remainingTime())));
    if (!run.finished) {
        child.kill();
        child.waitForFinished();
    }
    run.exitStatus = child.exitStatus();
    run.exitCode = child.exitCode();
    run.output = QString::fromUtf8(child.readAllStandardOutput());
    run.errors = QString::fromUtf8(errorsSoFar + child.readAllStandardError());
    return run;
}

// Runs the tests of this program that `filter` names in a child process,
// with the environment given, and waits for it; `limitMs` only keeps a
// broken build from hanging (the child is then killed).
inline ChildTestRun runChildTests(const QString& filter, const QProcessEnvironment& environment, int limitMs)
{
    QProcess child;
    startChildTests(child, filter, environment);
    return finishChildTests(child, QDeadlineTimer(limitMs));
}

// Runs the tests of this program that `filter` names in a child, in this
// process's environment with `childVariable` set, so that it knows itself
// for that child.
inline ChildTestRun runChildTestsAs(const QString& filter, const char* childVariable, int limitMs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    return runChildTests(filter, environment, limitMs);
}

// Runs the tests of this program that `filter` names in a child that sees
// the desktop's font set (`make desktop-fonts`) through FONTCONFIG_FILE, with
// `childVariable` set so that it knows itself for that child (to
// `childValue`, for a child that does one of several things). Where the set
// is missing nothing runs: `finished` is false and `output` says so.
// Runs the child tests the filter names with the fonts the configuration
// names, the child variable set.
inline ChildTestRun runChildTestsWithFonts(const QString& configuration, const QString& filter,
                                           const char* childVariable, int limitMs,
                                           const QString& childValue = QStringLiteral("1"))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), configuration);
    environment.insert(QString::fromLatin1(childVariable), childValue);
    return runChildTests(filter, environment, limitMs);
}

inline ChildTestRun runChildTestsWithDesktopFonts(const QString& filter, const char* childVariable,
                                                  int limitMs,
                                                  const QString& childValue = QStringLiteral("1"))
{
    const QString configuration = QString::fromUtf8(KRAX_DESKTOP_FONTS_CONFIG);
    if (!QFile::exists(configuration)) {
        ChildTestRun missing;
        missing.output = QStringLiteral("no desktop font set at ") + configuration +
                         QStringLiteral(": `make desktop-fonts` unpacks it");
        return missing;
    }
    return runChildTestsWithFonts(configuration, filter, childVariable, limitMs, childValue);
}

// Runs the child tests the filter names with the desktop set's Noto fonts
// beside the base set (writeNotoFontConfiguration), as many desktops have
// them. Where the desktop set is missing nothing runs: `finished` is false
// and `output` says so.
inline ChildTestRun runChildTestsWithNotoFonts(const QString& filter, const char* childVariable, int limitMs)
{
    QTemporaryDir folder;
    const QString configuration = folder.filePath(QStringLiteral("fonts.conf"));
    if (!folder.isValid() || !writeNotoFontConfiguration(configuration)) {
        ChildTestRun missing;
        missing.output = QStringLiteral("no Noto fonts written of the desktop font set at ") +
                         desktopFontsConfiguration() + QStringLiteral(": `make desktop-fonts` unpacks it");
        return missing;
    }
    return runChildTestsWithFonts(configuration, filter, childVariable, limitMs);
}

} // namespace krax::test
