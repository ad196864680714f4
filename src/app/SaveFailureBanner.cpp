/*
 * Lays out a framed strip that reports a failed save in two lines of text beside a button for
 * another try. It starts hidden, and render() alone fills it and shows or hides it, from the
 * failure it is given. The button merely emits retryRequested, so saving again is up to whoever
 * connects to that signal.
 */
#include "app/SaveFailureBanner.h"

#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SaveFailureBanner::SaveFailureBanner(QWidget* parent)
    : QFrame(parent)
    , m_text(new QLabel(this))
    , m_detail(new QLabel(this))
{
    setObjectName(QStringLiteral("saveFailureBanner"));
    setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    row->addWidget(new SymbolLabel(QStringLiteral("xmark.octagon.fill"), ColorRole::Red, TextStyle::Title3, this), 0,
                   Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    for (QLabel* label : {m_text, m_detail}) {
        // By default a label guesses its format, so a message holding angle brackets could be laid
        // out as rich text instead of shown as written.
        label->setTextFormat(Qt::PlainText);  // the database's own words
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
    }
    m_text->setObjectName(QStringLiteral("saveFailureText"));
    m_detail->setObjectName(QStringLiteral("saveFailureDetail"));
    m_detail->setFont(textstyle::font(TextStyle::Callout));
    tint::text(m_detail, ColorRole::Secondary);
    row->addLayout(column, 1);
    auto* retry = new QPushButton(symbols::icon(QStringLiteral("arrow.clockwise"), ColorRole::Accent), tr("Try Again"),
                                  this);
    retry->setObjectName(QStringLiteral("saveRetryButton"));
    connect(retry, &QPushButton::clicked, this, &SaveFailureBanner::retryRequested);
    row->addWidget(retry, 0, Qt::AlignVCenter);
    // A child not hidden explicitly appears along with its parent, which would show an empty strip
    // before the first failure.
    hide();
}

void SaveFailureBanner::render(const std::optional<QString>& failure, bool closeRefused)
{
    setVisible(failure.has_value());
    // Without a failure the labels keep their last words, so text() still returns them while the
    // strip is hidden.
    if (!failure)
        return;
    m_text->setText(*failure);
    m_detail->setText(closeRefused ? tr("Your changes are kept while Quorvix stays open. Close the window again to "
                                        "quit without them.")
                                   : tr("Your changes are kept and will be saved with your next edit."));
}

QString SaveFailureBanner::text() const
{
    return m_text->text() + u'\n' + m_detail->text();
}
