/*
 * Builds the whole table once, in the constructor: an outlined box holding a header, then the rows
 * with dividers between them. Header and rows are separate layouts, so their columns line up only
 * because both walk the same store list, use the same fixed cell width and add the same gap after
 * each cell. The current store is passed down to every builder, which tints its column and flags
 * the rows it lacks. Nothing is updated afterwards; other rows or another current store need a new
 * table.
 */
#include "workspace/views/CapabilityTable.h"

#include "ui/theme/TextStyle.h"
#include "ui/widgets/SymbolLabel.h"
#include "workspace/CapabilityMatrix.h"
#include "ui/widgets/StyledLabel.h"
#include "workspace/views/FrameText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <array>

namespace {

using platformcapabilities::Capability;
using platformcapabilities::Support;

// The outline's radius. The header and the rows sit one pixel inside it and use one less, 9, so
// their corners follow the outline's curve.
constexpr qreal kRadius = 10;
constexpr int kDotSize = 6;
// Between columns, so neither a long summary nor a tinted cell touches the column after it.
constexpr int kColumnGap = 12;

// Left to right order of the store columns, shared by the header and each row; a store added here
// gets a column in both.
const std::array<Storefront, 2> kColumns{Storefront::appStore, Storefront::playStore};

} // namespace

CapabilityTable::CapabilityTable(const QList<Capability>& rows, std::optional<Storefront> current, QWidget* parent)
    : ShapeBox(parent)
{
    setObjectName(QStringLiteral("capabilityTable"));
    setRadius(kRadius);
    setControlFill();
    setStroke({ColorRole::Secondary, 0.2}, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);  // inside the outline
    layout->setSpacing(0);
    // With no rows the header is also the bottom of the table, so it takes the rounded lower
    // corners that the last row would have.
    layout->addWidget(buildHeader(current, rows.isEmpty()));
    layout->addWidget(ShapeBox::divider(this));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The header already has its divider, so the first row adds none: three rows get two
        // dividers here and no line ends up under the last.
        if (i > 0)
            layout->addWidget(ShapeBox::divider(this));
        layout->addWidget(buildRow(rows.at(i), current, i == rows.size() - 1));
    }
}

QWidget* CapabilityTable::buildHeader(std::optional<Storefront> current, bool roundBottom)
{
    auto* header = new ShapeBox(this);
    header->setObjectName(QStringLiteral("tableHeader"));
    header->setRadius(kRadius - 1);
    header->setRoundedCorners(true, roundBottom);
    header->setFill({ColorRole::Secondary, 0.04});
    auto* row = new QHBoxLayout(header);
    // The loop below adds a gap after the last column too. Taking that gap off the right margin
    // (12 - 12 = 0) leaves 12 pixels at the right edge, the same as at the left. buildRow does the
    // same and has to stay in step.
    row->setContentsMargins(12, 8, 12 - kColumnGap, 8);
    row->setSpacing(0);
    row->addWidget(styledLabel(tr("Feature"), TextStyle::Caption, ColorRole::Secondary, header, QFont::DemiBold), 1);
    row->addSpacing(kColumnGap);
    for (const Storefront store : kColumns) {
        row->addWidget(buildStoreHeader(store, current, header));
        row->addSpacing(kColumnGap);
    }
    return header;
}

QWidget* CapabilityTable::buildStoreHeader(Storefront store, std::optional<Storefront> current, QWidget* parent)
{
    auto* cell = new QWidget(parent);
    cell->setObjectName(store == Storefront::playStore ? QStringLiteral("playStoreHeader")
                                                       : QStringLiteral("appStoreHeader"));
    // 160 - 12 = 148 pixels, which with the gap added after the cell makes the full column width.
    // buildSupportCell uses the same width, so a cell stands right under its heading.
    cell->setFixedWidth(kStoreColumnWidth - kColumnGap);
    cell->setAccessibleName(capabilitymatrix::headerAccessibleName(store, current));
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const QString name = storefront::displayName(store);
    // An unset current store equals neither column, so then both headings are drawn plain.
    if (current == store) {
        auto* dot = new ShapeBox(cell);
        dot->setObjectName(QStringLiteral("currentStoreDot"));
        dot->setFixedSize(kDotSize, kDotSize);
        dot->setRadius(-1);
        dot->setFill({frametext::storeTint(store), 1});
        row->addWidget(dot);
        auto* label = styledLabel(name, TextStyle::Caption, frametext::storeTint(store), cell, QFont::Bold);
        // The label's font is changed through a copy and set again, which keeps the size and
        // weight styledLabel gave it. The underline and the bold weight mark the current store
        // without relying on colour.
        QFont underlined = label->font();
        underlined.setUnderline(true);
        label->setFont(underlined);
        row->addWidget(label);
    } else {
        row->addWidget(styledLabel(name, TextStyle::Caption, ColorRole::Secondary, cell, QFont::DemiBold));
    }
    row->addStretch(1);
    return cell;
}

QWidget* CapabilityTable::buildRow(const Capability& capability, std::optional<Storefront> current, bool last)
{
    // Decided once for the row: the orange fill, the warning symbol and the property all follow
    // this one answer.
    const bool unavailable = capabilitymatrix::unavailableHere(capability, current);
    auto* rowBox = new ShapeBox(this);
    rowBox->setObjectName(QStringLiteral("capabilityRow"));
    rowBox->setProperty("capabilityId", capability.id);
    rowBox->setProperty("unavailableHere", unavailable);
    rowBox->setRadius(kRadius - 1);
    // Only the last row touches the bottom of the outline; the others keep square corners so that
    // they meet the dividers edge to edge.
    rowBox->setRoundedCorners(false, last);
    if (unavailable)
        rowBox->setFill({ColorRole::Orange, 0.04});
    rowBox->setAccessibleName(capabilitymatrix::rowAccessibleName(capability, current));

    auto* feature = new QVBoxLayout;
    feature->setSpacing(2);
    auto* firstLine = new QHBoxLayout;
    firstLine->setSpacing(6);
    if (unavailable) {
        auto* warning =
            new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), ColorRole::Orange, TextStyle::Caption2,
                            rowBox);
        warning->setObjectName(QStringLiteral("unavailableSymbol"));
        warning->setToolTip(tr("Not available in your active storefront."));
        firstLine->addWidget(warning, 0, Qt::AlignVCenter);
    }
    auto* title = styledLabel(platformcapabilities::shownText(capability.title), TextStyle::Callout,
                            ColorRole::Primary, rowBox, QFont::Medium);
    title->setObjectName(QStringLiteral("capabilityTitleLabel"));
    firstLine->addWidget(title, 1);
    feature->addLayout(firstLine);
    auto* summary = styledLabel(platformcapabilities::shownText(capability.summary), TextStyle::Caption,
                              ColorRole::Secondary, rowBox);
    summary->setObjectName(QStringLiteral("capabilitySummaryLabel"));
    // The store columns have fixed widths, so a long summary has to grow downwards instead of
    // pushing them aside.
    summary->setWordWrap(true);
    feature->addWidget(summary);

    auto* row = new QHBoxLayout(rowBox);
    row->setContentsMargins(12, 10, 12 - kColumnGap, 10);
    row->setSpacing(0);
    // The feature text takes all the width the fixed columns leave, as the feature heading does in
    // the header.
    row->addLayout(feature, 1);
    row->addSpacing(kColumnGap);
    for (const Storefront store : kColumns) {
        // Aligned to the top, a cell keeps its own height beside the title. Without that its tint
        // would stretch over the full height of a row whose summary wraps.
        row->addWidget(buildSupportCell(capabilitymatrix::support(capability, store), store, current == store, rowBox),
                       0, Qt::AlignTop);
        row->addSpacing(kColumnGap);
    }
    return rowBox;
}

QWidget* CapabilityTable::buildSupportCell(const Support& support, Storefront store, bool current, QWidget* parent)
{
    // The cell fills its column but for the gap to the next, so the current store's tinted cells line up.
    auto* cell = new ShapeBox(parent);
    cell->setObjectName(store == Storefront::playStore ? QStringLiteral("playStoreCell")
                                                       : QStringLiteral("appStoreCell"));
    cell->setProperty("currentColumn", current);
    cell->setFixedWidth(kStoreColumnWidth - kColumnGap);
    if (current) {
        cell->setRadius(4);
        cell->setFill({frametext::storeTint(store), 0.08});
    }

    // The starting values stand for no support; a kind other than yes or partial keeps the grey
    // minus.
    ColorRole role = ColorRole::Secondary;
    QString symbol = QStringLiteral("minus.circle");
    if (support.kind() == Support::Kind::yes) {
        role = frametext::storeTint(store);
        symbol = QStringLiteral("checkmark.circle.fill");
    } else if (support.kind() == Support::Kind::partial) {
        role = ColorRole::Orange;
        symbol = QStringLiteral("circle.lefthalf.filled");
    }
    auto* row = new QHBoxLayout(cell);
    // Only the current column has a fill, so only there is the content inset from the cell's
    // sides. The cell's outer width stays the same, which leaves 148 - 12 = 136 pixels for the
    // symbol and text.
    row->setContentsMargins(current ? 6 : 0, 2, current ? 6 : 0, 2);
    row->setSpacing(6);
    row->addWidget(new SymbolLabel(symbol, role, TextStyle::Caption, cell), 0, Qt::AlignTop);
    auto* text = styledLabel(capabilitymatrix::supportText(support), TextStyle::Caption, role, cell);
    text->setObjectName(QStringLiteral("supportLabel"));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    return cell;
}
