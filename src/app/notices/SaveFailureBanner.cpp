#include "app/notices/SaveFailureBanner.h"

#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Tint.h"

#include <QLabel>
#include <QPushButton>

SaveFailureBanner::SaveFailureBanner(QWidget* parent)
    : Banner({std::nullopt, 1.0, ColorRole::Red, 0.45, 6}, parent)
    , m_detail(new QLabel(this))
{
    setObjectName(QStringLiteral("saveFailureBanner"));
    setPadding(QMargins(12, 8, 12, 8), 10);
    setSymbolStyle(TextStyle::Title3);
    setTextStyle(TextStyle::Body);
    setTextRole(ColorRole::Primary);
    // The database's own words, on a few lines: a longer description ends in "…" and shows whole in the tooltip.
    setMaxLines(3);
    setMessage(QStringLiteral("xmark.octagon.fill"), QString(), ColorRole::Red);
    textLabel()->setObjectName(QStringLiteral("saveFailureText"));
    m_detail->setObjectName(QStringLiteral("saveFailureDetail"));
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setWordWrap(true);
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_detail->setFont(textstyle::font(TextStyle::Callout));
    tint::text(m_detail, ColorRole::Secondary);
    addDetail(m_detail);
    auto* retry = new QPushButton(symbols::icon(QStringLiteral("arrow.clockwise"), ColorRole::Accent), tr("Try Again"),
                                  this);
    retry->setObjectName(QStringLiteral("saveRetryButton"));
    connect(retry, &QPushButton::clicked, this, &SaveFailureBanner::retryRequested);
    addAction(retry, Qt::AlignVCenter);
    accessibility::announceWhenShown(*this, [this] { return text(); });
    hide();
}

void SaveFailureBanner::render(const std::optional<QString>& failure, bool closeRefused)
{
    setVisible(failure.has_value());
    if (!failure)
        return;
    setText(*failure);
    m_detail->setText(closeRefused ? tr("Your changes are kept while Quorvix stays open. Close the window again to "
                                        "quit without them.")
                                   : tr("Your changes are kept and will be saved with your next edit."));
    accessibility::noticeChanged(*this);
}

QString SaveFailureBanner::text() const
{
    return Banner::text() + u'\n' + m_detail->text();
}
