#pragma once

#include <QFont>
#include <QString>
#include <QTextOption>

class QTextDocument;

namespace krax::controls {

// How a view lays out a page from the network: what a document needs to lay
// the page out as the view's own does, elsewhere (the benchmark and the fuzz
// target of the layout's cost).
struct NetworkViewLayout
{
    qreal textWidth = 0;
    QFont font;
    QString styleSheet; // the view's default style sheet
    QTextOption textOption;
    qreal documentMargin = 4;

    // Sets a document up to lay a page out as the view does, its resources
    // and pictures blank.
    void SetUp(QTextDocument& document) const;

    // The style every page from the network is drawn in beneath its own:
    // its monospaced text in the monospaced family of no language, as the
    // rest is in the default one (the family the text engine gives
    // monospaced text follows the user's language).
    static QString MonospacedStyle();
};

} // namespace krax::controls
