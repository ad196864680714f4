#pragma once

#include "support/ClippedText.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMap>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QSet>
#include <QStringList>
#include <QTextItem>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

// Finding texts shortened with "…" although there is room beside them: whatever draws them (a label, a chip that
// paints its own text, a list's delegate), the texts are caught as they are painted.
namespace testsupport {

namespace elided {

// One line of text as a widget paints it; `left` is where its first letter starts and `baseline` the height of the
// line it stands on, in the widget's coordinates.
struct PaintedLine {
    QString text;
    QFont font;
    qreal width = 0;
    qreal left = 0;
    qreal baseline = 0;
};

// Keeps the texts painted through it and draws nothing.
class TextRecordingEngine : public QPaintEngine {
public:
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // A line whose letters come from two fonts arrives in pieces on one baseline.
        const QPointF at = painter()->transform().map(p);
        Piece& piece = pieces[qRound(at.y())][at.x()];
        piece.text += item.text();
        piece.font = item.font();
        piece.width += item.width();
    }
    Type type() const override { return QPaintEngine::User; }

    QList<PaintedLine> lines() const
    {
        QList<PaintedLine> out;
        for (auto row = pieces.cbegin(); row != pieces.cend(); ++row) {
            PaintedLine line;
            line.left = row->isEmpty() ? 0 : row->firstKey();
            line.baseline = row.key();
            for (const Piece& piece : *row) {
                line.text += piece.text;
                line.font = piece.font;
                line.width += piece.width;
            }
            out.append(line);
        }
        return out;
    }

private:
    struct Piece {
        QString text;
        QFont font;
        qreal width = 0;
    };
    QMap<int, QMap<qreal, Piece>> pieces;
};

class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(const QSize& size) : m_size(size) {}
    ~TextRecorder() override = default;
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QList<PaintedLine> lines() const { return m_engine.lines(); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    mutable TextRecordingEngine m_engine;
};

// The lines `widget` itself paints, its children left out.
inline QList<PaintedLine> paintedLines(QWidget* widget)
{
    TextRecorder recorder(widget->size().expandedTo(QSize(1, 1)));
    widget->render(&recorder, QPoint(), QRegion(), QWidget::RenderFlags());
    return recorder.lines();
}

// The whole texts a widget stands for: what it would show with room enough, and what its tooltip or accessible
// name says.
inline QStringList wholeTexts(const QWidget* widget)
{
    QStringList texts{widget->toolTip(), widget->accessibleName()};
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        texts << label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        texts << button->text().remove(u'&');
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        texts << combo->currentText();
    if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        texts << field->text() << field->placeholderText();
    // A list's rows are painted on its viewport.
    const auto* view = qobject_cast<const QAbstractItemView*>(widget->parentWidget());
    if (view && view->viewport() == widget && view->model()) {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < std::min(model->rowCount(view->rootIndex()), 500); ++row) {
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                const QModelIndex index = model->index(row, column, view->rootIndex());
                texts << index.data(Qt::DisplayRole).toString() << index.data(Qt::ToolTipRole).toString();
            }
        }
    }
    texts.removeAll(QString());
    return texts;
}

// How much wider the painted `line` would be whole, measured against the shortest whole text of the widget that
// begins like it; 1 when none does.
inline qreal shortBy(const PaintedLine& line, const QStringList& whole)
{
    const QString kept = line.text.section(QChar(0x2026), 0, 0).trimmed();
    const QFontMetricsF metrics(line.font);
    std::optional<qreal> missing;
    for (const QString& text : whole) {
        if (!kept.isEmpty() && text.startsWith(kept) && text.size() > kept.size()) {
            const qreal more = metrics.horizontalAdvance(text) - line.width;
            missing = missing ? std::min(*missing, more) : more;
        }
    }
    return std::max<qreal>(missing.value_or(1), 1);
}

// The width a widget has beyond what it asks for, which a layout could hand to a neighbour.
inline int slack(const QWidget* widget)
{
    const int wanted = std::max({widget->sizeHint().width(), widget->minimumSizeHint().width(), widget->minimumWidth()});
    return std::max(0, widget->width() - wanted);
}

// The most width that `widget`, or one of the containers it stands in, could gain in its own row: the empty width
// left in the row of each container up to the window, and the width that its neighbours in that row have beyond
// what they ask for.
inline int roomBeside(const QWidget* widget)
{
    int most = 0;
    for (const QWidget* w = widget; w && !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        const QRect mine = w->geometry();
        QRect inside = parent->contentsRect();
        int spacing = 0;
        if (const QLayout* layout = parent->layout()) {
            inside = layout->contentsRect();
            spacing = std::max(0, layout->spacing());
        }
        int used = 0;
        int neighbours = 0;
        int given = 0;
        for (const QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (sibling->isWindow() || !sibling->isVisible())
                continue;
            const QRect other = sibling->geometry();
            if (other.bottom() < mine.top() || other.top() > mine.bottom() || !inside.intersects(other))
                continue;  // not in the same row
            used += other.width();
            ++neighbours;
            if (sibling != w)
                given = std::max(given, slack(sibling));
        }
        const int empty = inside.width() - used - std::max(0, neighbours - 1) * spacing;
        most = std::max({most, empty, given});
    }
    return most;
}

} // namespace elided

// The texts under `root` painted shortened with "…" while the row they stand in has room for them whole, each as
// "<class>/<object names>: <painted text> (short by N px, room M px)".
inline QStringList elidedTextsWithRoom(QWidget* root)
{
    QStringList found;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : std::as_const(widgets)) {
        if (!widget->isVisible() || widget->width() <= 0)
            continue;
        const QList<elided::PaintedLine> lines = elided::paintedLines(widget);
        if (std::none_of(lines.cbegin(), lines.cend(), [](const elided::PaintedLine& l) { return l.text.contains(QChar(0x2026)); }))
            continue;
        const QStringList whole = elided::wholeTexts(widget);
        for (const elided::PaintedLine& line : lines) {
            if (!line.text.contains(QChar(0x2026)) || whole.contains(line.text) || whole.contains(line.text.trimmed()))
                continue;
            const int missing = int(std::ceil(elided::shortBy(line, whole)));
            const int room = elided::roomBeside(widget);
            if (room >= missing)
                found << QStringLiteral("%1: %2 (short by %3 px, room %4 px)")
                             .arg(clipped::where(widget), line.text)
                             .arg(missing)
                             .arg(room);
        }
    }
    return found;
}

} // namespace testsupport
