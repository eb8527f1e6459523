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
};

} // namespace krax::controls
