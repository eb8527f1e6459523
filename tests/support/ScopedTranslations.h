/*
 * Answers Qt's translation lookups from a fixed map by installing itself on the application
 * object, which must already exist.
 */
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include <map>
#include <string>
#include <utility>

namespace krax::test {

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

    // The base class would answer true, as no file is loaded into it, and Qt would then announce
    // no language change on installing.
    bool isEmpty() const override { return m_texts.empty(); }
    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override
    {
        // Lookups by id come without a context; tr() passes its class name and is left to other
        // translators.
        if (context && *context)
            return {};
        const auto found = m_texts.find(sourceText);
        // A null string makes Qt ask the next translator.
        return found == m_texts.end() ? QString() : found->second;
    }

private:
    std::map<std::string, QString> m_texts;
};

} // namespace krax::test
