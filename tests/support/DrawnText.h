#pragma once

#include "support/ClippedText.h"
#include "support/ShownText.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/SymbolLabel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QTextDocument>
#include <QWidget>

namespace testsupport {

// One thing a person reads on screen, and where it is.
struct Drawn {
    QString where;
    QString text;
};

namespace drawn {

// A symbol as the glyph its font draws, so that a symbol and a character meaning the same key compare alike.
inline QString symbolText(const QString& name)
{
    return symbols::isKnown(name) ? QString(QChar(symbols::glyph(name))) : QString();
}

inline QString labelText(const QLabel* label)
{
    if (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()))
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

inline void addMenu(const QString& where, const QList<QAction*>& actions, QList<Drawn>& out)
{
    for (const QAction* action : actions) {
        const QString here = where + u'/' + action->text().remove(u'&');
        out.append({here, action->text() + u' ' + action->shortcut().toString(QKeySequence::NativeText) + u' '
                              + symbolText(action->icon().name())});
        if (!action->toolTip().isEmpty())
            out.append({here, apptest::shownToolTip(action->toolTip())});
        if (action->menu())
            addMenu(here, action->menu()->actions(), out);
    }
}

inline void addRows(const QString& where, const QAbstractItemModel* model, const QModelIndex& parent,
                    QList<Drawn>& out)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
                out.append({where, index.data(role).toString()});
            addRows(where, model, index, out);
        }
    }
}

} // namespace drawn

// Everything `root` puts before a person: the texts of its labels, buttons, fields and list rows, the symbols
// drawn beside them (as their glyphs), the tooltips they show on hover, and the items of its menu bar with
// their shortcuts. Widgets hidden within `root` are left out; a widget scrolled out of sight counts.
inline QList<Drawn> drawnTexts(const QWidget* root)
{
    QList<Drawn> out;
    QList<const QWidget*> widgets{root};
    for (const QWidget* w : root->findChildren<QWidget*>())
        widgets.append(w);
    for (const QWidget* w : std::as_const(widgets)) {
        if (w != root && (!w->isVisibleTo(root) || qobject_cast<const QMenu*>(w)))
            continue;
        const QString where = clipped::where(w);
        if (!w->toolTip().isEmpty())
            out.append({where, apptest::shownToolTip(w->toolTip())});
        if (const auto* label = qobject_cast<const QLabel*>(w))
            out.append({where, drawn::labelText(label)});
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            out.append({where, drawn::symbolText(button->icon().name()) + u' ' + button->text()});
        else if (const auto* symbol = qobject_cast<const SymbolLabel*>(w))
            out.append({where, drawn::symbolText(symbol->symbol())});
        else if (const auto* field = qobject_cast<const QLineEdit*>(w))
            out.append({where, field->text() + u' ' + field->placeholderText()});
        else if (const auto* view = qobject_cast<const QAbstractItemView*>(w); view && view->model())
            drawn::addRows(where, view->model(), view->rootIndex(), out);
        else if (const auto* bar = qobject_cast<const QMenuBar*>(w))
            drawn::addMenu(where, bar->actions(), out);
    }
    return out;
}

} // namespace testsupport
