/*
 * Shows the phase of a ScanHolder as a progress bar with text, an error, or a result with an
 * optional Retry button. The holder's changed signal runs refresh, which reads the phase anew,
 * fills the widgets for it, records the choice in m_shown and sets what is visible. The text
 * getters then use m_shown to pick the widget to read. A click on Retry is only passed on as
 * retryRequested; no scan starts here.
 */
#include "keywords/views/ScanStatusIndicator.h"

#include "nav/holders/ScanHolder.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/Tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace {

// Progress in thousandths, so a run of a few keywords still moves the bar smoothly.
constexpr int kProgressScale = 1000;
// Upper limit for the minimum width given to an error text. The label around it may be 40 wider,
// 360 in all.
constexpr int kErrorWidth = 320;

} // namespace

ScanStatusIndicator::ScanStatusIndicator(ScanHolder& holder, QWidget* parent)
    : QWidget(parent)
    , m_holder(holder)
    , m_progress(new QProgressBar(this))
    , m_progressText(new ElidedLabel(QString(), this))
    , m_label(new SymbolTextLabel(QStringLiteral("checkmark.circle.fill"), QString(), ColorRole::Green, TextStyle::Caption, this))
    , m_retry(new QPushButton(tr("Retry"), this))
{
    setObjectName(QStringLiteral("scanStatusIndicator"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    m_progress->setObjectName(QStringLiteral("scanProgressBar"));
    m_progress->setRange(0, kProgressScale);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(140);
    row->addWidget(m_progress, 0, Qt::AlignVCenter);

    m_progressText->setObjectName(QStringLiteral("scanProgressText"));
    // A long term loses its middle, never its end: the count after it must stay readable.
    m_progressText->setElideMode(Qt::ElideMiddle);
    m_progressText->setFont(textstyle::font(TextStyle::Caption));
    m_progressText->setMaximumWidth(240);
    m_progressText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tint::text(m_progressText, ColorRole::Secondary);
    row->addWidget(m_progressText, 0, Qt::AlignVCenter);

    m_label->setObjectName(QStringLiteral("scanResultLabel"));
    m_label->setMaximumWidth(kErrorWidth + 40);
    row->addWidget(m_label, 0, Qt::AlignVCenter);

    m_retry->setObjectName(QStringLiteral("scanRetryButton"));
    m_retry->setIcon(symbols::icon(QStringLiteral("arrow.clockwise"), ColorRole::Accent));
    m_retry->setFont(textstyle::font(TextStyle::Caption));
    m_retry->setToolTip(tr("Re-scan only the keywords that failed in the last run."));
    row->addSpacing(2);  // 6 + 2: the failure summary and its button stand a little apart
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    connect(m_retry, &QPushButton::clicked, this, &ScanStatusIndicator::retryRequested);

    connect(&m_holder, &ScanHolder::changed, this, &ScanStatusIndicator::refresh);
    // The signal reports later changes only, so this first call picks up a run that was already
    // going when the widget was built.
    refresh();
}

QString ScanStatusIndicator::progressText(const KeywordScanPhase::Running& running)
{
    // The wait is no term of the run: it stands alone, without a count that has not begun.
    if (running.waiting)
        return waitingText();
    // The three values go into one arg call, which replaces all markers in a single pass. With
    // chained calls, a term that itself contains "%2" would have the count put inside it.
    if (running.current)
        return tr("Scanning '%1' %2/%3")
            .arg(*running.current, QString::number(running.done), QString::number(running.total));
    return tr("Scanning %1/%2").arg(running.done).arg(running.total);
}

// Follows the same three cases as progressText, so the two must change together. It spells the
// count out, "3 of 12" for "3/12", and gives the whole term where the label may have cut its
// middle.
QString ScanStatusIndicator::progressToolTip(const KeywordScanPhase::Running& running)
{
    if (running.waiting)
        return waitingText();
    if (running.current)
        return tr("Scanning '%1' (%2 of %3)")
            .arg(*running.current, QString::number(running.done), QString::number(running.total));
    return tr("Scanning %1 of %2").arg(running.done).arg(running.total);
}

QString ScanStatusIndicator::waitingText()
{
    return tr("Waiting for another scan of this app\u2026");
}

QString ScanStatusIndicator::doneText(const KeywordScanPhase::Done& done)
{
    if (done.failures.isEmpty())
        return tr("Scanned %1").arg(done.count);
    // The count is printed as the run reports it, with no failures subtracted: a count of 10 with
    // two failures reads "Scanned 10 · 2 failed".
    return tr("Scanned %1 · %2 failed").arg(done.count).arg(done.failures.size());
}

QString ScanStatusIndicator::text() const
{
    // Goes by m_shown and not by isVisible(), which is false for every child while a parent is
    // hidden. The default case covers the error and both results, which share one label.
    switch (m_shown) {
    case Shown::nothing: return {};
    case Shown::progress: return m_progressText->text();
    default: return m_label->text();
    }
}

QString ScanStatusIndicator::toolTipText() const
{
    switch (m_shown) {
    case Shown::nothing: return {};
    case Shown::progress: return m_progressText->toolTip();
    default: return m_label->toolTip();
    }
}

void ScanStatusIndicator::refresh()
{
    // The local phase must live as long as the pointers that get_if takes into it below. When none
    // of the three alternatives matches, shown stays at nothing and all four widgets are hidden.
    const KeywordScanPhase phase = m_holder.phase();
    Shown shown = Shown::nothing;
    if (const auto* running = std::get_if<KeywordScanPhase::Running>(&phase)) {
        shown = Shown::progress;
        // Multiplies before dividing: 3 of 12 gives 3000 / 12 = 250, while 3 / 12 in whole numbers
        // would be 0. A total of zero shows an empty bar instead of dividing by it.
        m_progress->setValue(running->total > 0 ? int(running->done * kProgressScale / running->total) : 0);
        m_progressText->setText(progressText(*running));
        m_progressText->setToolTip(progressToolTip(*running));
    } else if (const auto* error = std::get_if<KeywordScanPhase::Error>(&phase)) {
        shown = Shown::error;
        m_label->setContent(QStringLiteral("exclamationmark.triangle.fill"), error->text, ColorRole::Red);
        QLabel* text = m_label->textLabel();
        text->setWordWrap(true);
        // As wide as a short message needs, so it stays on one line; a long one wraps onto two at most and the
        // whole message is the tooltip.
        text->setMinimumWidth(std::min(text->fontMetrics().horizontalAdvance(error->text) + 2, kErrorWidth));
        text->setMaximumHeight(2 * text->fontMetrics().lineSpacing());
        m_label->setToolTip(error->text);
    } else if (const auto* done = std::get_if<KeywordScanPhase::Done>(&phase)) {
        // A single failure is enough to turn the result orange and bring up Retry.
        shown = done->failures.isEmpty() ? Shown::scanned : Shown::failures;
        m_label->setContent(shown == Shown::scanned ? QStringLiteral("checkmark.circle.fill")
                                                    : QStringLiteral("exclamationmark.triangle.fill"),
                            doneText(*done), shown == Shown::scanned ? ColorRole::Green : ColorRole::Orange);
        // The error branch sets wrapping, a minimum width and a height limit on this same label.
        // They are undone here, or a result that follows an error would keep the error's shape.
        m_label->textLabel()->setWordWrap(false);
        m_label->textLabel()->setMinimumWidth(0);
        m_label->textLabel()->setMaximumHeight(QWIDGETSIZE_MAX);
        // Lists one failure per line. Without failures the joined text is empty, which also clears
        // the tooltip of an earlier error.
        m_label->setToolTip(done->failures.join(u'\n'));
    }
    // Must be set before contentChanged goes out, so that a listener calling text() or
    // toolTipText() gets the new state.
    m_shown = shown;
    m_progress->setVisible(shown == Shown::progress);
    m_progressText->setVisible(shown == Shown::progress);
    m_label->setVisible(shown == Shown::error || shown == Shown::scanned || shown == Shown::failures);
    m_retry->setVisible(shown == Shown::failures);
    // hasService() has to come first, since the last condition calls through service(). Retry can
    // thus be visible yet disabled, for instance when the service holds no failed ids.
    m_retry->setEnabled(m_holder.hasService() && !m_holder.isRunning()
                        && !m_holder.service()->lastFailedIds().isEmpty());
    // Sent on every refresh, even when the text stays the same.
    emit contentChanged();
}
