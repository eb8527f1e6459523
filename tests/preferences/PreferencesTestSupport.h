#pragma once

#include "PreferencesTest.h"
#include "platform/AppIdentity.h"
#include "platform/PlistValue.h"
#include "platform/PreferenceDomain.h"
#include "platform/XdgPaths.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QTranslator>

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

namespace krax::test {

// A fresh home with the preferences store loaded, and what the store has
// written to its file on disk.
class PreferencesFileTest : public PreferencesTest
{
protected:
    static QString preferencesFile()
    {
        return platform::XdgPaths::preferencesFile(platform::AppIdentity::bundleIdentifier());
    }
    static QByteArray fileBytes()
    {
        QFile file(preferencesFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The value under the key as the file on disk holds it; none when absent.
    static platform::PlistValue onDisk(const QString& key)
    {
        return platform::PlistValue::fromBytes(fileBytes()).entry(key);
    }
    // Stores a value straight into the file's domain, as another run would have.
    static void storeBefore(const QString& key, const platform::PlistValue& value)
    {
        platform::PreferenceDomain domain(platform::AppIdentity::bundleIdentifier());
        domain.setValue(key, platform::PlistValue::copyOf(value.get()));
        ASSERT_TRUE(domain.synchronize());
    }
};

// Translations by text id, for as long as the object lives.
class ScopedTranslations : public QTranslator
{
public:
    explicit ScopedTranslations(std::map<std::string, QString> texts)
        : m_texts(std::move(texts))
    {
        QCoreApplication::installTranslator(this);
    }
    ~ScopedTranslations() override { QCoreApplication::removeTranslator(this); }

    bool isEmpty() const override { return m_texts.empty(); }
    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override
    {
        if (context && *context)
            return {};
        const auto found = m_texts.find(sourceText);
        return found == m_texts.end() ? QString() : found->second;
    }

private:
    std::map<std::string, QString> m_texts;
};

// The height the label's text takes wrapped at the label's width, in its font.
inline int wrappedTextHeight(const QLabel& label)
{
    const QRect box = label.contentsRect();
    const int flags = Qt::AlignLeft | Qt::AlignTop | (label.wordWrap() ? Qt::TextWordWrap : 0);
    return QFontMetrics(label.font())
        .boundingRect(QRect(0, 0, box.width(), std::numeric_limits<int>::max() / 2), flags, label.text())
        .height();
}

// Every control placed on the container lies inside it, and every label
// shows its whole text. With `oneLineLabels` false only the labels that wrap
// are looked at: a one-line caption is laid out for the program's font and
// may be cut short in a much larger one.
inline void expectLabelsFit(const QWidget& container, bool oneLineLabels = true)
{
    for (const QWidget* control : container.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const std::string name = control->objectName().toStdString();
        EXPECT_TRUE(container.rect().contains(control->geometry())) << name << " lies outside its container";
        const auto* label = qobject_cast<const QLabel*>(control);
        if (!label || (!label->wordWrap() && !oneLineLabels))
            continue;
        EXPECT_LE(wrappedTextHeight(*label), label->contentsRect().height())
            << name << " cuts its text off: " << label->text().toStdString();
        if (!label->wordWrap()) {
            EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()),
                      label->contentsRect().width())
                << name << " is too narrow for its text";
        }
    }
}

} // namespace krax::test
