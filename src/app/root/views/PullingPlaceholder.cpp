#include "app/root/views/PullingPlaceholder.h"

#include "app/root/PlaceholderText.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/CenteredRow.h"
#include "ui/widgets/Tint.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

PullingPlaceholder::PullingPlaceholder(const SyncStatus& status, QWidget* parent)
    : QWidget(parent)
    , m_bar(new QProgressBar(this))
    , m_spinner(new BusySpinner(this))
    , m_title(new QLabel(this))
    , m_detail(new QLabel(this))
{
    setObjectName(QStringLiteral("pullingPlaceholder"));
    m_bar->setObjectName(QStringLiteral("pullProgressBar"));
    m_bar->setMaximumWidth(280);
    m_bar->setMinimumWidth(280);
    m_bar->setTextVisible(false);
    m_spinner->setObjectName(QStringLiteral("pullSpinner"));
    m_spinner->setFixedSize(32, 32);
    m_title->setObjectName(QStringLiteral("pullingTitleLabel"));
    m_title->setFont(textstyle::font(TextStyle::Headline));
    m_detail->setObjectName(QStringLiteral("pullingDetailLabel"));
    m_detail->setFont(textstyle::font(TextStyle::Callout));
    m_detail->setFixedWidth(360);
    m_detail->setWordWrap(true);
    tint::text(m_detail, ColorRole::Secondary);
    for (QLabel* label : {m_title, m_detail}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addStretch(1);
    layout->addWidget(m_bar, 0, Qt::AlignHCenter);
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    centeredrow::add(layout, m_detail);
    layout->addStretch(1);
    render(status);
}

void PullingPlaceholder::render(const SyncStatus& status)
{
    const bool determinate = placeholder::hasDeterminateProgress(status);
    m_bar->setVisible(determinate);
    m_spinner->setVisible(!determinate);
    if (determinate) {
        m_bar->setRange(0, status.total);
        m_bar->setValue(std::clamp(status.done, 0, status.total));
    }
    m_title->setText(placeholder::pullingTitle(status));
    m_detail->setText(placeholder::pullingDetail(status));
    // Read as one element: the title, then what is happening.
    setAccessibleName(m_title->text() + QStringLiteral(", ") + m_detail->text());
}
