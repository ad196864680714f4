/*
 * Paints three icons into one table cell and makes them act like buttons without creating widgets.
 * buttonRect is the one source of their places: painting, click handling, tooltips and the list of
 * controls for a row all ask it, so what is drawn and what reacts stay aligned. Clicks reach the
 * owner through the callbacks in m_actions, and isScanning is asked afresh at each paint, click
 * and listing, so no scan state is kept here. Events that hit no button go on to
 * QStyledItemDelegate.
 */
#include "keywords/views/KeywordActionsDelegate.h"

#include "keywords/views/KeywordTableModel.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int kSide = 16;
constexpr int kGap = 4;
// The order in which the buttons are listed, painted and searched for a tooltip. Their place in
// the cell comes from the enum's values instead, so a reordering has to be made in both.
constexpr KeywordActionsDelegate::Button kButtons[] = {KeywordActionsDelegate::Button::inspect,
                                                       KeywordActionsDelegate::Button::scan,
                                                       KeywordActionsDelegate::Button::remove};

QString symbolOf(KeywordActionsDelegate::Button button)
{
    switch (button) {
    case KeywordActionsDelegate::Button::inspect: return QStringLiteral("chart.xyaxis.line");
    case KeywordActionsDelegate::Button::scan: return QStringLiteral("arrow.clockwise");
    case KeywordActionsDelegate::Button::remove: return QStringLiteral("trash");
    }
    // Reached only by a value outside the enum. With no default case, compilers can warn when a
    // new button is missing from the switch.
    return {};
}

QString toolTipOf(KeywordActionsDelegate::Button button)
{
    switch (button) {
    case KeywordActionsDelegate::Button::inspect: return KeywordTableModel::tr("Open detail inspector");
    case KeywordActionsDelegate::Button::scan: return KeywordTableModel::tr("Scan now");
    case KeywordActionsDelegate::Button::remove: return KeywordTableModel::tr("Remove");
    }
    return {};
}

// Includes the keyword's term, because the same three buttons repeat on every row and a bare
// "Remove" would not tell them apart.
QString accessibleNameOf(KeywordActionsDelegate::Button button, const QString& term)
{
    switch (button) {
    case KeywordActionsDelegate::Button::inspect: return KeywordTableModel::tr("Inspect %1").arg(term);
    case KeywordActionsDelegate::Button::scan: return KeywordTableModel::tr("Scan %1 now").arg(term);
    case KeywordActionsDelegate::Button::remove: return KeywordTableModel::tr("Remove %1").arg(term);
    }
    return {};
}

} // namespace

KeywordActionsDelegate::KeywordActionsDelegate(Actions actions, QObject* parent)
    : QStyledItemDelegate(parent), m_actions(std::move(actions))
{
}

QRect KeywordActionsDelegate::buttonRect(const QRect& cell, Button button)
{
    // Three icons and the two gaps between them: 3 * 16 + 2 * 4 = 56 pixels. The group is centred,
    // and the enum's value serves as the button's position from the left. In a cell 100 wide
    // starting at 0 the group starts at 22, so inspect is at 22, scan at 42 and remove at 62.
    // Another button needs the 3 and the 2 changed as well.
    const int width = 3 * kSide + 2 * kGap;
    const int left = cell.left() + (cell.width() - width) / 2 + int(button) * (kSide + kGap);
    return {left, cell.center().y() - kSide / 2, kSide, kSide};
}

QList<RowControl> KeywordActionsDelegate::rowControls(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString term = index.siblingAtColumn(KeywordTableModel::keyword).data().toString();
    // isScanning may be left unset, which counts as no scan running.
    const bool scanning = m_actions.isScanning && m_actions.isScanning();
    QList<RowControl> controls;
    for (const Button button : kButtons) {
        // The last value says whether the control is enabled; it is false only for scan while a
        // scan runs, matching the faded icon and the ignored click.
        controls.append({buttonRect(option.rect, button), accessibleNameOf(button, term), toolTipOf(button),
                         RowControl::Kind::button, !(button == Button::scan && scanning)});
    }
    return controls;
}

void KeywordActionsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // With the text removed, the style still draws the cell's background and selection, and the
    // icons go on top.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    const bool scanning = m_actions.isScanning && m_actions.isScanning();
    for (const Button button : kButtons) {
        QColor ink = colors::color(button == Button::remove ? ColorRole::Red : ColorRole::Secondary, option.palette);
        if (button == Button::scan && scanning)
            ink.setAlphaF(0.35f);
        symbols::paint(*painter, QRectF(buttonRect(option.rect, button)), symbolOf(button), ink);
    }
}

bool KeywordActionsDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                         const QModelIndex& index)
{
    // Acts on the release of the left button. The position is compared with rectangles built from
    // option.rect, so both must be in the view's viewport coordinates.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QPoint at = mouse->position().toPoint();
            // A button whose callback is unset does not take the click, which then falls through
            // to the base class.
            if (buttonRect(option.rect, Button::inspect).contains(at) && m_actions.onInspect) {
                m_actions.onInspect(index);
                return true;
            }
            if (buttonRect(option.rect, Button::scan).contains(at) && m_actions.onScan) {
                // While a scan runs the click is still taken, but nothing is started; returning
                // true keeps it from being handled as a click on the plain cell.
                if (!(m_actions.isScanning && m_actions.isScanning()))
                    m_actions.onScan(index);
                return true;
            }
            if (buttonRect(option.rect, Button::remove).contains(at) && m_actions.onRemove) {
                m_actions.onRemove(index);
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool KeywordActionsDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip) {
        // The tooltip appears for scan during a running scan too, since only the position is
        // tested.
        for (const Button button : kButtons) {
            if (buttonRect(option.rect, button).contains(event->pos())) {
                QToolTip::showText(event->globalPos(), toolTipOf(button), view);
                return true;
            }
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
