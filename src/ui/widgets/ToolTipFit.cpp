#include "ui/widgets/ToolTipFit.h"

#include "platform/text/Text.h"
#include "ui/widgets/ClampText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// Qt's wrapped rich-text tooltips are at most eighty "x" of their font wide (QTextDocument::adjustSize).
constexpr int kLineInXs = 80;
// The most of one tooltip that is laid out, in UTF-16 units: more than a large screen shows at a readable size.
// Qt's label has measured the whole text by then; this keeps our own layout, done on every show, bounded.
constexpr qsizetype kMostLaidOut = 20000;
// Where Qt puts a tip from the point it was asked for (QTipLabel::placeTip): this far right, as far below as the
// platform's pointer is tall (this much where it says nothing), and when there is no room below, this much above
// that.
constexpr int kRightOfPoint = 2;
constexpr int kPointerHeight = 16;
constexpr int kAboveWhenNoRoom = 24;
// A tip further below its point than this was not put there for the pointer's height.
constexpr int kTallestPointer = 64;
constexpr int kMostTipMovesBack = 3;

std::unique_ptr<QTextDocument> newDocument(const QFont& font)
{
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setDocumentMargin(0);
    document->setDefaultFont(font);
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(clamptext::wrapping().wrapMode());
    document->setDefaultTextOption(option);
    return document;
}

// What the label itself would read the text as: markup only where the label would render it as markup.
bool readsAsMarkup(const QLabel& tip)
{
    return tip.textFormat() == Qt::RichText || (tip.textFormat() == Qt::AutoText && Qt::mightBeRichText(tip.text()));
}

// Keeps the one tooltip label the program shows inside its screen; see the header.
class ToolTipFitter : public QObject {
public:
    explicit ToolTipFitter(QObject* parent)
        : QObject(parent)
    {
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ToolTip:
            // Every tooltip is shown from a help event's point: Qt's own for widgets, rows, tabs and menu
            // items, and the views that show their own.
            m_point = static_cast<QHelpEvent*>(event)->globalPos();
            m_moves = 0;
            break;
        case QEvent::Show:
            if (QLabel* tip = tipLabel(object)) {
                m_tip = tip;
                m_pointer.reset();
                m_moves = 0;
                fit(*tip);
            }
            break;
        case QEvent::Resize:
            // A tip shown again with another text is resized and placed by Qt while it stays on screen.
            if (object == m_tip && m_tip->isVisible())
                fit(*m_tip);
            break;
        case QEvent::Move:
            // Qt places a tip it resized; a platform may shift a window it has shown by the frame it would have
            // had. Put back a few times at most, so that two placements never chase each other.
            if (object == m_tip && m_tip->isVisible() && ++m_moves <= kMostTipMovesBack)
                fit(*m_tip);
            break;
        case QEvent::Paint:
            if (object == m_tip) {
                paint(*m_tip);
                return true;
            }
            break;
        case QEvent::Hide:
            if (object == m_tip)
                m_point.reset();
            break;
        default:
            break;
        }
        return false;
    }

private:
    static QLabel* tipLabel(QObject* object)
    {
        if (!object->isWidgetType() || static_cast<QWidget*>(object)->windowType() != Qt::ToolTip
            || !object->inherits("QTipLabel"))
            return nullptr;
        return qobject_cast<QLabel*>(object);
    }

    // Between the label's edge and its text: its frame, margin and indent, as the label lays itself out, and the
    // pixel Qt adds to a tip's width.
    static QMargins chrome(const QLabel& tip)
    {
        const QRect inside = tip.contentsRect();
        const int margin = tip.margin();
        const int indent = std::max(tip.indent(), 0);
        return {inside.left() + margin + indent, inside.top() + margin,
                tip.width() - inside.right() - 1 + margin + 1, tip.height() - inside.bottom() - 1 + margin};
    }

    QScreen* screenOf(const QLabel& tip) const
    {
        if (m_point) {
            if (QScreen* screen = QGuiApplication::screenAt(*m_point))
                return screen;
        }
        if (QScreen* screen = tip.screen())
            return screen;
        return QGuiApplication::primaryScreen();
    }

    // Lays the tip's text out for `area` and sizes the tip to it.
    void layOut(QLabel& tip, const QRect& area)
    {
        const QMargins around = chrome(tip);
        const QSize frame = tip.frameGeometry().size() - tip.size();
        const qreal widest = std::max(1, area.width() - frame.width() - around.left() - around.right());
        const qreal tallest = std::max(1, area.height() - frame.height() - around.top() - around.bottom());
        const QFont font = tip.font();
        QString text = tip.text();
        // Qt moves a tip after it sizes it, and sizes it again to the same text: laid out once is enough.
        if (m_document && text == m_laidText && area == m_laidArea && font == m_laidFont) {
            if (tip.size() != m_laidSize)
                tip.resize(m_laidSize);
            return;
        }
        const qreal sensible = std::min<qreal>(kLineInXs * QFontMetricsF(font).horizontalAdvance(u'x'), widest);
        m_laidText = text;
        m_laidArea = area;
        m_laidFont = font;
        bool markup = readsAsMarkup(tip);
        bool cut = false;
        if (text.size() > kMostLaidOut) {
            if (markup) {
                QTextDocument whole;
                whole.setHtml(text);
                text = whole.toPlainText();
                markup = false;
            }
            if (text.size() > kMostLaidOut) {
                text = text::prefixWithinBudget(text, kMostLaidOut);
                cut = true;
            }
        }
        m_document = newDocument(font);
        const auto setText = [this](const QString& shown, bool asMarkup) {
            if (asMarkup)
                m_document->setHtml(shown);
            else
                m_document->setPlainText(shown);
        };
        setText(text, markup);
        m_document->setTextWidth(sensible);
        // Markup can keep a line from wrapping (white-space: pre or nowrap): such a tip is shown as its plain text.
        if (markup && m_document->idealWidth() > sensible + 0.5) {
            text = m_document->toPlainText();
            markup = false;
            setText(text, markup);
        }
        qreal width = sensible;
        m_document->setTextWidth(width);
        if (cut || m_document->size().height() > tallest) {
            // Longer than the screen is tall at that width: the screen's whole width, and what still does not fit
            // is left out.
            width = widest;
            m_document->setTextWidth(width);
            if (cut || m_document->size().height() > tallest) {
                if (markup)
                    text = m_document->toPlainText();
                setText(clamptext::clamped(text, font, width, 0, tallest, cut), false);
            }
        }
        // As narrow as its widest line; the lines break where they did.
        width = std::min(std::ceil(m_document->idealWidth()), width);
        m_document->setTextWidth(width);
        m_laidSize = QSize(int(width) + around.left() + around.right(),
                           int(std::ceil(m_document->size().height())) + around.top() + around.bottom());
        if (tip.size() != m_laidSize)
            tip.resize(m_laidSize);
    }

    // Where Qt would put the tip from its point with this size, moved inside `area`.
    void place(QLabel& tip, const QRect& area)
    {
        const QRect frame = tip.frameGeometry();
        const QPoint point = m_point.value_or(frame.topLeft() - QPoint(kRightOfPoint, kPointerHeight));
        if (!m_pointer) {
            // Qt has placed the tip below its point by the platform pointer's height, unless it had no room there.
            const int below = frame.top() - point.y();
            m_pointer = below > 0 && below <= kTallestPointer ? below : kPointerHeight;
        }
        QPoint at = point + QPoint(kRightOfPoint, *m_pointer);
        if (at.x() + frame.width() > area.x() + area.width())
            at.rx() -= 2 * kRightOfPoint + frame.width();
        if (at.y() + frame.height() > area.y() + area.height())
            at.ry() -= kAboveWhenNoRoom + frame.height();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.x() + area.width() - frame.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.y() + area.height() - frame.height())));
        if (at != frame.topLeft())
            tip.move(tip.pos() + (at - frame.topLeft()));
    }

    void fit(QLabel& tip)
    {
        if (m_fitting)
            return;
        const QScopedValueRollback<bool> fitting(m_fitting, true);
        const QRect area = screenOf(tip)->availableGeometry();
        layOut(tip, area);
        place(tip, area);
    }

    void paint(QLabel& tip)
    {
        if (!m_document || tip.text() != m_laidText || tip.font() != m_laidFont)
            fit(tip);  // another text of the same size: Qt sent no resize
        QPainter painter(&tip);
        QStyleOptionFrame option;
        option.initFrom(&tip);
        tip.style()->drawPrimitive(QStyle::PE_PanelTipLabel, &option, &painter, &tip);
        const QMargins around = chrome(tip);
        painter.translate(around.left(), around.top());
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = tip.palette();
        context.palette.setColor(QPalette::Text, tip.palette().color(tip.foregroundRole()));
        m_document->documentLayout()->draw(&painter, context);
    }

    QPointer<QLabel> m_tip;
    // The point the last tooltip was asked for at, until that tip hides.
    std::optional<QPoint> m_point;
    // How far below its point Qt puts a tip for the pointer's height, learnt from the shown tip.
    std::optional<int> m_pointer;
    bool m_fitting = false;
    int m_moves = 0;
    // The tip's text, font and screen area as they were laid out, the size that gave the tip, and what is drawn.
    QString m_laidText;
    QFont m_laidFont;
    QRect m_laidArea;
    QSize m_laidSize;
    std::unique_ptr<QTextDocument> m_document;
};

} // namespace

namespace tooltipfit {

void install(QApplication& app)
{
    app.installEventFilter(new ToolTipFitter(&app));
}

} // namespace tooltipfit
