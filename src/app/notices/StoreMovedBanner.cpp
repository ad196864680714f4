#include "app/notices/StoreMovedBanner.h"

#include "model/ModelContainer.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Tint.h"

#include <QLabel>
#include <QPushButton>

StoreMovedBanner::StoreMovedBanner(QWidget* parent)
    : Banner({std::nullopt, 1.0, ColorRole::Orange, 0.45, 6}, parent)
    , m_detail(new QLabel(this))
{
    setObjectName(QStringLiteral("storeMovedBanner"));
    setPadding(QMargins(12, 8, 12, 8), 10);
    setSymbolStyle(TextStyle::Title3);
    setTextStyle(TextStyle::Body);
    setTextRole(ColorRole::Primary);
    setMessage(QStringLiteral("exclamationmark.triangle.fill"),
               tr("Quorvix couldn't read its store, so it started with a new, empty one."), ColorRole::Orange);
    textLabel()->setObjectName(QStringLiteral("storeMovedText"));
    m_detail->setObjectName(QStringLiteral("storeMovedDetail"));
    // The database's own words and a path the user may want to copy.
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setWordWrap(true);
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_detail->setFont(textstyle::font(TextStyle::Callout));
    tint::text(m_detail, ColorRole::Secondary);
    addDetail(m_detail);
    auto* dismiss = new QPushButton(tr("Dismiss"), this);
    dismiss->setObjectName(QStringLiteral("storeMovedDismissButton"));
    connect(dismiss, &QPushButton::clicked, this, &StoreMovedBanner::dismissRequested);
    addAction(dismiss, Qt::AlignVCenter);
    accessibility::announceWhenShown(*this, [this] { return text() + u'\n' + detail(); });
    hide();
}

void StoreMovedBanner::render(const std::optional<MovedAsideStore>& moved)
{
    setVisible(moved.has_value());
    if (!moved)
        return;
    // A newer version's store was not damaged: it is named for what it is, and kept for that version.
    if (moved->why == StoreAside::newer) {
        setText(tr("Quorvix's store was made by a newer version of Quorvix, so this version started with a new, "
                   "empty one."));
        m_detail->setText(tr("The newer version's store was moved, unchanged, to %1. Nothing was deleted.")
                              .arg(moved->movedTo));
        return;
    }
    setText(tr("Quorvix couldn't read its store, so it started with a new, empty one."));
    m_detail->setText(tr("%1\nThe old store was moved, unchanged, to %2. Nothing was deleted.")
                          .arg(moved->reason, moved->movedTo));
}

QString StoreMovedBanner::detail() const
{
    return m_detail->text();
}
