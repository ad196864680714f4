#pragma once

#include "support/ElidedText.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

// Showing tooltips as a pause of the pointer does, and reading what the shown one puts on screen.
namespace testsupport {

// The tooltip label Qt shows; none while no tooltip shows.
inline QLabel* shownToolTip()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("qtooltip_label") && window->isVisible())
            return qobject_cast<QLabel*>(window);
    }
    return nullptr;
}

// The help event a pause of the pointer over `widget` at `at` (its own coordinates) sends, with the point on the
// screen the pointer is at; the tooltip it shows, if any.
inline QLabel* hoverForToolTip(QWidget* widget, const QPoint& at)
{
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    return shownToolTip();
}

// Hides the shown tooltip at once, as a click does (QToolTip::hideText only starts a timer).
inline void hideToolTip()
{
    if (QLabel* tip = shownToolTip()) {
        tip->close();
        tip->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What a tooltip label reads: markup as its text, other text as it is.
inline QString toolTipReading(const QLabel* tip)
{
    const bool markup = tip->textFormat() == Qt::RichText
                        || (tip->textFormat() == Qt::AutoText && Qt::mightBeRichText(tip->text()));
    if (!markup)
        return tip->text();
    QTextDocument document;
    document.setHtml(tip->text());
    return document.toPlainText();
}

inline QString withoutSpaces(QString text)
{
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

// Whether `painted` (the texts of painted lines, top to bottom) shows `whole` whole or its beginning and "…",
// spaces aside. A right-to-left line arrives in its runs from left to right, its "…" first: where the "…" stands
// is not looked at.
inline bool showsWholeOrBeginning(const QString& painted, const QString& whole)
{
    QString shown = withoutSpaces(painted);
    const QString all = withoutSpaces(whole);
    if (shown == all)
        return true;
    const QChar ellipsis(0x2026);
    if (!shown.contains(ellipsis))
        return false;
    // A letter that joins the next keeps its joining form before the "…" by a zero-width joiner added there.
    shown.replace(QString(QChar(0x200D)) + ellipsis, ellipsis);
    shown.remove(ellipsis);
    return !shown.isEmpty() && all.startsWith(shown);
}

// The lines `tip` paints, top to bottom, each as read.
inline QStringList paintedToolTipLines(QLabel* tip)
{
    QStringList lines;
    for (const elided::PaintedLine& line : elided::paintedLines(tip))
        lines << line.text;
    return lines;
}

// What is wrong with the shown `tip`: a part of it outside its screen's available area, a painted line past its
// right edge, text that it neither shows whole nor ends in "…", a line that starts inside a character as a person
// sees it. Empty when nothing is.
inline QStringList toolTipProblems(QLabel* tip)
{
    QStringList problems;
    const QScreen* screen = QGuiApplication::screenAt(tip->frameGeometry().center());
    if (!screen)
        screen = tip->screen();
    const QRect area = screen->availableGeometry();
    if (!area.contains(tip->frameGeometry()))
        problems << QStringLiteral("at %1,%2 %3×%4, outside the screen's %5×%6")
                        .arg(tip->frameGeometry().x())
                        .arg(tip->frameGeometry().y())
                        .arg(tip->frameGeometry().width())
                        .arg(tip->frameGeometry().height())
                        .arg(area.width())
                        .arg(area.height());
    const QList<elided::PaintedLine> painted = elided::paintedLines(tip);
    QString shown;
    QList<qsizetype> starts;
    for (const elided::PaintedLine& line : painted) {
        if (line.width > tip->width() + 1)
            problems << QStringLiteral("a line %1 px wide in a tip %2 px wide").arg(qRound(line.width)).arg(tip->width());
        const QString text = withoutSpaces(line.text);
        if (text.isEmpty())
            continue;
        starts << shown.size();
        shown += text;
    }
    const QString whole = withoutSpaces(toolTipReading(tip));
    if (!showsWholeOrBeginning(shown, whole))
        problems << QStringLiteral("shows \"%1\" of \"%2\"").arg(shown.left(80), whole.left(80));
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, whole);
    for (const qsizetype start : std::as_const(starts)) {
        if (start >= whole.size())
            continue;
        graphemes.setPosition(start);
        if (!graphemes.isAtBoundary())
            problems << QStringLiteral("a line starts inside a character at %1").arg(start);
    }
    return problems;
}

} // namespace testsupport
