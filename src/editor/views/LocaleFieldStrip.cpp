/*
 * Draws a locale's health as a row of small lettered squares. The strip makes one cell per field
 * that LocaleHealth reports, in that order, and afterwards matches snapshots to cells by position.
 * A RecordWatch on the locale triggers refresh(), which takes new snapshots and hands each to its
 * cell; the cell stores the letter and look and repaints.
 */
#include "editor/views/LocaleFieldStrip.h"

#include "model/RecordWatch.h"
#include "model/records/Localization.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Accessibility.h"

#include <QHBoxLayout>
#include <QPainter>

// One square of the strip.
class HealthCell : public QWidget {
public:
    static constexpr int kSide = 18;

    explicit HealthCell(QWidget* parent) : QWidget(parent)
    {
        // A fixed square keeps the row's size the same whatever the letters and colours become.
        setFixedSize(kSide, kSide);
        QFont letterFont = textstyle::monospaced(TextStyle::Caption2);
        letterFont.setBold(true);
        setFont(letterFont);
    }

    // The help text serves as both tooltip and accessible name, so the state isn't told by colour
    // alone.
    void setSnapshot(const LocaleHealth::FieldSnapshot& snapshot)
    {
        m_letter = snapshot.label;
        m_look = LocaleHealth::cellLook(snapshot);
        const QString help = LocaleHealth::helpText(snapshot);
        setToolTip(help);
        accessibility::setName(*this, help);
        update();
    }
    const LocaleHealth::CellLook& look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Multiplies the role's own alpha instead of replacing it, so a colour that is already
        // translucent stays proportionally so.
        const auto faded = [this](ColorRole role, qreal opacity) {
            QColor colour = colors::color(role, palette());
            colour.setAlphaF(float(colour.alphaF() * opacity));
            return colour;
        };
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half the pen's width: in an 18-pixel cell the outline runs from 0.5 to 17.5, so
        // the 1-pixel line fills whole pixels and isn't clipped.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(faded(m_look.border, m_look.borderOpacity), 1));
        painter.setBrush(faded(m_look.fill, m_look.fillOpacity));
        painter.drawRoundedRect(box, 4, 4);
        painter.setPen(m_look.whiteLetter ? QColor(Qt::white) : colors::color(m_look.letter, palette()));
        painter.drawText(rect(), Qt::AlignCenter, m_letter);
    }

private:
    QString m_letter;
    LocaleHealth::CellLook m_look;
};

LocaleFieldStrip::LocaleFieldStrip(Storefront storefront, Localization& localization, QWidget* parent)
    : QWidget(parent)
    , m_health(storefront, localization)
{
    setObjectName(QStringLiteral("localeFieldStrip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (const LocaleHealth::FieldSnapshot& snapshot : m_health.fields()) {
        auto* cell = new HealthCell(this);
        cell->setObjectName(QStringLiteral("healthCell_%1").arg(listingfield::fieldName(snapshot.field)));
        m_cells.append(cell);
        row->addWidget(cell, 0, Qt::AlignVCenter);
    }
    // Owned by the strip, so the watching ends with it.
    auto* watch = new RecordWatch(localization, LocaleHealth::watchedFields(storefront), this);
    connect(watch, &RecordWatch::changed, this, &LocaleFieldStrip::refresh);
    refresh();
}

QList<QWidget*> LocaleFieldStrip::cells() const
{
    return {m_cells.begin(), m_cells.end()};
}

void LocaleFieldStrip::refresh()
{
    const QList<LocaleHealth::FieldSnapshot> snapshots = m_health.fields();
    // Bounded by both lists, because the cells are never added to or removed after construction.
    for (qsizetype i = 0; i < snapshots.size() && i < m_cells.size(); ++i)
        m_cells[i]->setSnapshot(snapshots[i]);
}
