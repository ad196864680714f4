/*
 * Shows a sideways row of chips, "All" and one per tag with its keyword count, that choose the tag
 * to filter by. A click goes through pick, which stores the choice, refreshes and then signals it.
 * refresh compares counts, total and selection with what was last shown and rebuilds the chips
 * only on a difference, so it has to be called after the app's tags change.
 */
#include "keywords/views/KeywordTagFilterStrip.h"

#include "keywords/views/TagChip.h"
#include "model/records/AppRecord.h"
#include "ui/widgets/ClearLayout.h"
#include "ui/widgets/FocusChain.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/SidewaysStrip.h"

#include <QHBoxLayout>

namespace kt = keywords::keywordtags;

namespace {

TagChip::Look filterChipLook(bool selected, qsizetype count)
{
    TagChip::Look look;
    look.fill = selected ? ColorRole::Accent : ColorRole::Secondary;
    look.fillOpacity = selected ? 0.18 : 0.08;
    look.border = look.fill;
    look.borderOpacity = selected ? 0.55 : 0.2;
    look.radius = 6;
    look.paddingX = 8;
    look.paddingY = 4;
    look.textRole = selected ? ColorRole::Accent : ColorRole::Primary;
    look.textStyle = TextStyle::Caption;
    look.trailing = QString::number(count);
    return look;
}

} // namespace

KeywordTagFilterStrip::KeywordTagFilterStrip(AppRecord& app, QWidget* parent) : QScrollArea(parent), m_app(app)
{
    setObjectName(QStringLiteral("keywordTagFilterStrip"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The chips are the stops; the strip has no scroll bar to move and nowhere to show focus, and it brings the
    // chip Tab reaches into view.
    setFocusPolicy(Qt::NoFocus);
    scrollpage::setUp(*this);
    sidewaysstrip::setUp(*this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* content = new QWidget(this);
    m_row = new QHBoxLayout(content);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(6);
    // The layout is already on content here; QScrollArea needs it set before setWidget for the
    // content to show.
    setWidget(content);
    refresh();
}

QList<TagChip*> KeywordTagFilterStrip::chips() const
{
    QList<TagChip*> found;
    for (int i = 0; i < m_row->count(); ++i) {
        // The trailing stretch is an item without a widget, which the cast turns into null and
        // skips.
        if (auto* chip = qobject_cast<TagChip*>(m_row->itemAt(i)->widget()))
            found.append(chip);
    }
    return found;
}

// Sends no selectedTagChanged, unlike pick, so a listener that mirrors the selection back here
// starts no loop.
void KeywordTagFilterStrip::setSelectedTag(const std::optional<QString>& tag)
{
    if (m_selected == tag)
        return;
    m_selected = tag;
    refresh();
}

void KeywordTagFilterStrip::pick(const std::optional<QString>& tag)
{
    m_selected = tag;
    refresh();
    emit selectedTagChanged(tag);
}

void KeywordTagFilterStrip::refresh()
{
    const QList<kt::TagCount> counts = kt::tagCounts(m_app);
    const Shown shown{counts, m_app.keywords().size(), m_selected};
    // Nothing shown would change, so the present chips stay, and keyboard focus with them.
    if (m_shown == shown)
        return;
    m_shown = shown;
    rebuild(counts);
}

void KeywordTagFilterStrip::rebuild(const QList<kt::TagCount>& counts)
{
    // Later: the chip may be the sender of the click being handled.
    clearLayout(m_row, WidgetDisposal::hideAndDeleteLater);
    // Without tags the strip hides and not even the All chip is made.
    setVisible(!counts.isEmpty());
    if (counts.isEmpty())
        return;
    QWidget* content = widget();
    auto* all = new TagChip(tr("All"), filterChipLook(!m_selected, m_app.keywords().size()), content);
    connect(all, &QAbstractButton::clicked, this, [this] { pick(std::nullopt); });
    m_row->addWidget(all);
    for (const kt::TagCount& each : counts) {
        const bool selected = m_selected == each.tag;
        auto* chip = new TagChip(each.tag, filterChipLook(selected, each.count), content);
        // Copied for the lambda, because counts is gone by the time of a click.
        const QString tag = each.tag;
        // Clicking the selected chip clears the filter. selected can be fixed now because a
        // changed selection builds new chips.
        connect(chip, &QAbstractButton::clicked, this,
                [this, tag, selected] { pick(selected ? std::nullopt : std::optional<QString>(tag)); });
        m_row->addWidget(chip);
    }
    m_row->addStretch(1);
    // Clickable at once, not after the next layout pass.
    m_row->activate();
    QList<QWidget*> stops;
    for (TagChip* chip : chips()) {
        // A child added to a parent already on screen stays hidden until it is shown.
        chip->show();
        stops.append(chip);
    }
    // Made anew, after what is drawn below the strip: Tab takes them where the strip stands.
    focuschain::placeAfter(this, stops);
    setFixedHeight(content->sizeHint().height());
}
