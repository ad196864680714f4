/*
 * Lays out one app's sidebar row and brings it up to date in place. The constructor builds the
 * fixed parts and ends with render(), which later updates go through as well, so both paths fill
 * the row alike. Pills are made on demand: renderPill creates, updates or deletes one according to
 * its count, and a null member means that pill is not shown.
 */
#include "app/sidebar/views/AppRow.h"

#include "model/records/AppRecord.h"
#include "platform/text/ShownText.h"
#include "platform/text/Text.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/AppIconThumb.h"
#include "ui/widgets/CountPill.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/StorefrontBadge.h"
#include "ui/widgets/Tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* oneLineLabel(const QString& objectName, QWidget* parent)
{
    auto* label = new ElidedLabel(QString(), parent);  // the store's text, never markup
    label->setObjectName(objectName);
    // Ignoring the size hint's width keeps a long name or bundle id from widening the row; the
    // label takes the space the layout has left.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

AppRow::AppRow(const AppRecord& app, approw::PendingCounts counts, QWidget* parent)
    : QWidget(parent)
    , m_thumb(new AppIconThumb(app.iconURL(), approw::initial(app.name()), this))
    , m_name(oneLineLabel(QStringLiteral("appNameLabel"), this))
    , m_bundleId(oneLineLabel(QStringLiteral("bundleIdLabel"), this))
    , m_badge(new StorefrontBadge(app.storefront() == Storefront::playStore, this))
    , m_firstLine(new QHBoxLayout)
{
    setObjectName(QStringLiteral("appRow"));
    setAttribute(Qt::WA_TranslucentBackground);

    // This layout has no parent until it is added to the column below, which takes ownership of
    // it. renderPill relies on the name being item 0 and the spacing item 1.
    m_firstLine->setSpacing(4);
    m_firstLine->addWidget(m_name, 1);
    m_firstLine->addSpacing(4);

    m_bundleId->setFont(textstyle::font(TextStyle::Caption2));
    tint::text(m_bundleId, ColorRole::Secondary);
    auto* secondLine = new QHBoxLayout;
    secondLine->setSpacing(4);
    secondLine->addWidget(m_badge);
    secondLine->addWidget(m_bundleId, 1);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addLayout(m_firstLine);
    lines->addLayout(secondLine);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(8);
    layout->addWidget(m_thumb, 0, Qt::AlignVCenter);
    layout->addLayout(lines, 1);
    // Comes last because it inserts pills into the first line, which must already hold the name
    // and its spacing.
    render(app, counts);
}

void AppRow::render(const AppRecord& app, approw::PendingCounts counts)
{
    m_thumb->setSource(app.iconURL(), approw::initial(app.name()));
    m_name->setText(text::isolated(text::shownName(app.name())));
    m_bundleId->setText(app.bundleId());
    m_badge->setPlayStore(app.storefront() == Storefront::playStore);
    renderPill(Pill::unpushed, approw::unpushedHelp(counts.unpushed), counts.unpushed);
    renderPill(Pill::unconfirmed, approw::unconfirmedHelp(counts), approw::unconfirmedCount(counts));
    renderPill(Pill::partlyRemoved, approw::partlyRemovedHelp(counts.partlyRemoved), counts.partlyRemoved);
    renderPill(Pill::outOfSync, approw::outOfSyncHelp(counts.outOfSync), counts.outOfSync);
    // Assistive technology gets the shown name without the isolation applied to the label's text.
    setAccessibleName(text::shownName(app.name()));
}

// Returns a reference to the member pointer, so that renderPill can delete the pill and set or
// clear the member through the same name.
CountPill*& AppRow::pill(Pill kind)
{
    switch (kind) {
    case Pill::unpushed: return m_unpushed;
    case Pill::unconfirmed: return m_unconfirmed;
    case Pill::partlyRemoved: return m_partlyRemoved;
    case Pill::outOfSync: break;
    }
    return m_outOfSync;
}

void AppRow::renderPill(Pill kind, const QString& help, int count)
{
    CountPill*& shown = pill(kind);
    if (count <= 0) {
        // Deleting the widget also takes it out of the layout. The pointer must be cleared, or the
        // next render would use a dead pill; when there was none, deleting null does nothing.
        delete shown;
        shown = nullptr;
        return;
    }
    // An existing pill keeps its place and its tint, since both depend only on its kind.
    if (shown) {
        shown->setCount(count, help);
        return;
    }
    const ColorRole tint = kind == Pill::unpushed ? ColorRole::Orange
        : kind == Pill::unconfirmed               ? ColorRole::Secondary
        : kind == Pill::partlyRemoved             ? ColorRole::Red
                                                  : ColorRole::Yellow;
    shown = new CountPill(count, tint, help, this);
    shown->setObjectName(kind == Pill::unpushed        ? QStringLiteral("unpushedPill")
                             : kind == Pill::unconfirmed   ? QStringLiteral("unconfirmedPill")
                             : kind == Pill::partlyRemoved ? QStringLiteral("removalUnfinishedPill")
                                                           : QStringLiteral("outOfSyncPill"));
    // The pills follow the name and its spacing, in their own order whichever came first.
    int at = 2;
    // Counts the pills already shown that belong before this one. With unpushed and partlyRemoved
    // shown, a new unconfirmed pill passes only unpushed, so it goes in at 3, between the two. The
    // outOfSync pill is not in the list because it stands last and no other pill comes after it.
    for (Pill before : {Pill::unpushed, Pill::unconfirmed, Pill::partlyRemoved}) {
        if (before != kind && int(before) < int(kind) && pill(before))
            ++at;
    }
    m_firstLine->insertWidget(at, shown);
}
