#pragma once

#include "app/PreferencesWindowBase.h"

#include <QStringList>

class QStackedWidget;

namespace krax::preferences {

// The Preferences window as it stands in this build: the page panel with its
// panes "General", "Software Update" and "Debug" and the blank page used
// between panes, each page still empty. Choosing a pane shows its page and
// names the window after it. There is no toolbar and there are no settings
// panels yet, so nothing is read or written.
//
// The window deletes itself when it closes.
class wndPreferences : public app::PreferencesWindowBase
{
    Q_OBJECT

public:
    explicit wndPreferences(QWidget* parent = nullptr);

    QStackedWidget* panMain() const { return m_pages; }

    // Do nothing: there is no toolbar and there are no panels yet.
    void ToolbarInitialize() override;
    void LoadPanelSettings() override;
    void ConfigureControls() override;
    // Shows the pane's page and sets the window title to its name; a number
    // that is not a pane changes nothing. `animate` changes nothing yet.
    void ChangeTitle(qint32 pane, bool animate, bool unused) override;
    qint32 PageCount() const override;
    void RedrawPages() override;

private:
    QStackedWidget* m_pages;
};

} // namespace krax::preferences
