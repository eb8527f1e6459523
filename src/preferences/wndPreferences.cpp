#include "preferences/wndPreferences.h"

#include <QStackedWidget>

#include <array>

namespace krax::preferences {
namespace {

// The panes in page order; the page after them is the blank one.
const std::array<QString, 3> kPaneNames{QStringLiteral("General"), QStringLiteral("Software Update"),
                                        QStringLiteral("Debug")};
// The panes and the blank page.
constexpr qsizetype kPageCount = qsizetype(kPaneNames.size()) + 1;

} // namespace

wndPreferences::wndPreferences(QWidget* parent)
    : PreferencesWindowBase(parent)
    , m_pages(new QStackedWidget(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_pages->setObjectName(QStringLiteral("panMain"));
    for (qsizetype i = 0; i < kPageCount; ++i)
        m_pages->addWidget(new QWidget(m_pages));
    setCentralWidget(m_pages);
    resize(481, 431);
}

void wndPreferences::ToolbarInitialize() {}

void wndPreferences::LoadPanelSettings() {}

void wndPreferences::ConfigureControls() {}

void wndPreferences::ChangeTitle(qint32 pane, bool /*animate*/, bool /*unused*/)
{
    if (pane < 0 || pane >= qint32(kPaneNames.size()))
        return;
    m_pages->setCurrentIndex(pane);
    setWindowTitle(kPaneNames[std::size_t(pane)]);
}

qint32 wndPreferences::PageCount() const
{
    return qint32(m_pages->count());
}

void wndPreferences::RedrawPages()
{
    m_pages->update();
}

} // namespace krax::preferences
