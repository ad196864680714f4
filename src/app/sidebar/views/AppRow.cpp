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
    render(app, counts);
}

void AppRow::render(const AppRecord& app, approw::PendingCounts counts)
{
    m_thumb->setSource(app.iconURL(), approw::initial(app.name()));
    m_name->setText(text::isolated(text::shownName(app.name())));
    m_bundleId->setText(app.bundleId());
    m_badge->setPlayStore(app.storefront() == Storefront::playStore);
    renderPill(m_unpushed, counts.unpushed, true);
    renderPill(m_outOfSync, counts.outOfSync, false);
    setAccessibleName(text::shownName(app.name()));
}

void AppRow::renderPill(CountPill*& pill, int count, bool unpushed)
{
    if (count <= 0) {
        delete pill;
        pill = nullptr;
        return;
    }
    const QString help = unpushed ? approw::unpushedHelp(count) : approw::outOfSyncHelp(count);
    if (pill) {
        pill->setCount(count, help);
        return;
    }
    pill = new CountPill(count, unpushed ? ColorRole::Orange : ColorRole::Yellow, help, this);
    pill->setObjectName(unpushed ? QStringLiteral("unpushedPill") : QStringLiteral("outOfSyncPill"));
    // The orange pill comes first, after the name and its spacing.
    if (unpushed)
        m_firstLine->insertWidget(2, pill);
    else
        m_firstLine->addWidget(pill);
}
