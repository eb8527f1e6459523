// Shows the drawn controls of the control library, for screenshots:
//
//   krax-extra-controls-showcase
//
// The window is titled "Extra controls". It has one row per kind of control
// under the kind's name, each row made by one function of its own; another
// kind adds its function to the list in main.
//
// What a scenario needs to know comes on standard output, one line each:
// "at <name> <x> <y>" for every named control once the window is shown (its
// centre in the window's coordinates), "action <name>" for each click it
// raises, "move <name> <position>" for each move a resizer handle asks for
// and "date <name> <year>-<month>-<day>" for each change of a date field.

#include "controls/extra/DateFieldTVX.h"
#include "controls/extra/TexturedButtonTVX.h"
#include "controls/extra/UtilityButtonBar.h"
#include "graphics/CanvasTVX.h"
#include "graphics/Graphics.h"
#include "graphics/Picture.h"
#include "graphics/PictureTVX.h"
#include "platform/ShortDateFormat.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

using krax::controls::extra::DateFieldTVX;
using krax::controls::extra::TexturedButtonTVX;
using krax::controls::extra::UtilityButtonBar;

namespace {

// Names the controls that a scenario presses and tells the scenario what they do.
class Showcase
{
public:
    static void say(const QString& line)
    {
        std::fprintf(stdout, "%s\n", qPrintable(line));
        std::fflush(stdout);
    }

    void name(QWidget* control, const QString& name) { m_named.emplace_back(control, name); }

    void sayWhereTheyAre(const QWidget& window) const
    {
        for (const auto& [control, name] : m_named) {
            const QPoint centre = control->mapTo(&window, control->rect().center());
            say(QStringLiteral("at %1 %2 %3").arg(name).arg(centre.x()).arg(centre.y()));
        }
    }

private:
    std::vector<std::pair<QWidget*, QString>> m_named;
};

using RowBuilder = std::function<QWidget*(Showcase&)>;

// The drawn controls look different in an inactive window; the program's
// windows mark each of them for repainting when that changes, and so does
// the showcase's.
class RepaintOnActivation : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ActivationChange) {
            for (QWidget* canvas : watched->findChildren<krax::graphics::CanvasTVX*>())
                canvas->update();
        }
        return false;
    }
};

// A 16 by 16 icon: a plus, or a minus without the upright bar.
krax::graphics::PictureTVX signIcon(bool plus)
{
    krax::graphics::PictureRef picture = krax::graphics::Picture::createTransparent(16, 16);
    krax::graphics::Graphics& g = picture->graphics();
    g.setForeColor(QColor(0x40, 0x40, 0x40));
    g.fillRect(3, 7, 10, 2);
    if (plus)
        g.fillRect(7, 3, 2, 10);
    return krax::graphics::PictureTVX(picture, nullptr);
}

// Light and dark looks, normal and small, each also drawn pressed; the dark
// ones on a dark panel.
QWidget* texturedButtonRow(Showcase& showcase)
{
    auto* row = new QWidget;
    row->setFixedSize(600, 80);
    auto* dark = new QWidget(row);
    dark->setGeometry(0, 40, 600, 40);
    dark->setAutoFillBackground(true);
    QPalette palette = dark->palette();
    palette.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark->setPalette(palette);

    const struct
    {
        const char* name;
        const char* caption;
        int height;
        bool pressed;
    } buttons[] = {{"normal", "Normal", 23, false},
                   {"pressed", "Pressed", 23, true},
                   {"small", "Small", 19, false},
                   {"small-pressed", "Small pressed", 19, true}};
    for (const bool isDark : {false, true}) {
        QWidget* parent = isDark ? dark : row;
        int x = 8;
        for (const auto& b : buttons) {
            auto* button = new TexturedButtonTVX(parent);
            button->setDarkButton(isDark);
            button->setOnDarkBackground(isDark);
            button->setCaption(QString::fromUtf8(b.caption));
            button->setDrawPressed(b.pressed);
            button->setGeometry(x, isDark ? 8 : 8 + (23 - b.height) / 2, 130, b.height);
            const QString name = QStringLiteral("%1-%2").arg(isDark ? "dark" : "light", b.name);
            QObject::connect(button, &TexturedButtonTVX::Action,
                             [name] { Showcase::say(QStringLiteral("action ") + name); });
            showcase.name(button, name);
            x += 144;
        }
    }
    return row;
}

// Two bars of segments side by side, bordered where they meet: push buttons
// with icons, a pop-up, a plain left-aligned caption, a resizer handle; the
// second bar with a pressed segment, a disabled one and a centred caption.
QWidget* buttonBarRow(Showcase& showcase)
{
    auto* row = new QWidget;
    row->setFixedSize(600, 70);
    const auto segment = [row](int x, int y, int width) {
        auto* s = new UtilityButtonBar(row);
        s->setGeometry(x, y, width, 22);
        s->setBorderColor(QColor(0x8E, 0x8E, 0x8E));
        s->setHasTopBorder(true);
        s->setHasBottomBorder(true);
        s->setHasLeftBorder(true);
        return s;
    };
    const auto report = [](UtilityButtonBar* s, const QString& name) {
        QObject::connect(s, &UtilityButtonBar::Action,
                         [name] { Showcase::say(QStringLiteral("action ") + name); });
    };

    UtilityButtonBar* add = segment(8, 8, 32);
    add->setIsButton(true);
    add->setIcon(signIcon(true));
    report(add, QStringLiteral("add"));
    showcase.name(add, QStringLiteral("add"));
    UtilityButtonBar* remove = segment(40, 8, 32);
    remove->setIsButton(true);
    remove->setIcon(signIcon(false));
    report(remove, QStringLiteral("remove"));
    UtilityButtonBar* popup = segment(72, 8, 110);
    popup->setIsPopupButton(true);
    popup->setCaption(QStringLiteral("Actions"));
    showcase.name(popup, QStringLiteral("popup"));
    QObject::connect(popup, &UtilityButtonBar::mouseDown,
                     [] { Showcase::say(QStringLiteral("pop-up pressed")); });
    UtilityButtonBar* plain = segment(182, 8, 250);
    plain->setCaption(QStringLiteral("12 levels, 3 changed"));
    plain->setCaptionAlignment(1);
    UtilityButtonBar* grip = segment(432, 8, 20);
    grip->setIsResizerHandle(true);
    grip->setHasRightBorder(true);
    showcase.name(grip, QStringLiteral("resizer"));
    // The owner moves the handle along the bar and widens or narrows the
    // segment before it, as a splitter would.
    QObject::connect(grip, &UtilityButtonBar::RequestNewPosition, [grip, plain](qint32 position) {
        Showcase::say(QStringLiteral("move resizer %1").arg(position));
        grip->move(std::clamp(position, 300, 560), grip->y());
        plain->resize(grip->x() - plain->x(), plain->height());
    });

    UtilityButtonBar* pressed = segment(8, 40, 120);
    pressed->setIsButton(true);
    pressed->setDrawPressed(true);
    pressed->setCaption(QStringLiteral("Pressed"));
    UtilityButtonBar* disabled = segment(128, 40, 140);
    disabled->setIsButton(true);
    disabled->setIcon(signIcon(true));
    disabled->setCaption(QStringLiteral("Disabled"));
    disabled->setCaptionAlignment(1);
    disabled->setEnabled(false);
    UtilityButtonBar* centred = segment(268, 40, 164);
    centred->setIsButton(true);
    centred->setHasRightBorder(true);
    centred->setCaption(QStringLiteral("Centred caption"));
    report(centred, QStringLiteral("centred"));
    showcase.name(centred, QStringLiteral("centred"));
    return row;
}

// Two date fields: month/day/year and day.month.year, whatever the locale of
// the X server, so the pictures do not depend on it. Each change is told as
// "date <name> <year>-<month>-<day>".
QWidget* dateFieldRow(Showcase& showcase)
{
    auto* row = new QWidget;
    row->setFixedSize(600, 40);
    const struct
    {
        const char* name;
        QLocale locale;
        int x;
    } fields[] = {{"us-date", QLocale(QLocale::English, QLocale::UnitedStates), 8},
                  {"german-date", QLocale(QLocale::German, QLocale::Germany), 168}};
    for (const auto& f : fields) {
        auto* field = new DateFieldTVX(row);
        field->setGeometry(f.x, 8, 140, 24);
        const QLocale locale = f.locale;
        field->SetDateFormatSource([locale] { return krax::platform::ShortDateFormat::FromLocale(locale); });
        field->SetCurrentDate(krax::foundation::Date::fromFields(2013, 12, 25, 12, 0, 0));
        const QString name = QString::fromLatin1(f.name);
        QObject::connect(field, &DateFieldTVX::DateChanged, [field, name] {
            const std::optional<krax::foundation::Date> date = field->GetCurrentDate();
            if (date)
                Showcase::say(QStringLiteral("date %1 %2-%3-%4")
                                  .arg(name)
                                  .arg(date->year())
                                  .arg(date->month())
                                  .arg(date->day()));
        });
        showcase.name(field, name);
    }
    return row;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    Showcase showcase;

    const std::vector<std::pair<QString, RowBuilder>> rows = {
        {QStringLiteral("TexturedButtonTVX"), texturedButtonRow},
        {QStringLiteral("UtilityButtonBar"), buttonBarRow},
        {QStringLiteral("DateFieldTVX"), dateFieldRow},
    };

    QWidget window;
    window.setWindowTitle(QStringLiteral("Extra controls"));
    auto* layout = new QVBoxLayout(&window);
    for (const auto& [title, build] : rows) {
        layout->addWidget(new QLabel(title));
        layout->addWidget(build(showcase));
    }
    layout->addStretch();
    RepaintOnActivation repaint;
    window.installEventFilter(&repaint);

    window.move(0, 0);
    window.show();
    window.activateWindow();
    QTimer::singleShot(0, &window, [&] { showcase.sayWhereTheyAre(window); });
    return QApplication::exec();
}
