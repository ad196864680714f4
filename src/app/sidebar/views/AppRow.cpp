#include "app/sidebar/views/AppRow.h"

#include "app/sidebar/AppRowFacts.h"
#include "model/records/AppRecord.h"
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

QLabel* oneLineLabel(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* label = new ElidedLabel(text, parent);  // the store's text, never markup
    label->setObjectName(objectName);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

AppRow::AppRow(const AppRecord& app, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("appRow"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* thumb = new AppIconThumb(app.iconURL(), approw::initial(app.name()), this);

    auto* name = oneLineLabel(app.name(), QStringLiteral("appNameLabel"), this);
    auto* firstLine = new QHBoxLayout;
    firstLine->setSpacing(4);
    firstLine->addWidget(name, 1);
    firstLine->addSpacing(4);
    const approw::PendingCounts counts = approw::pendingCounts(app);
    if (counts.unpushed > 0) {
        auto* pill = new CountPill(counts.unpushed, ColorRole::Orange, approw::unpushedHelp(counts.unpushed), this);
        pill->setObjectName(QStringLiteral("unpushedPill"));
        firstLine->addWidget(pill);
    }
    if (counts.outOfSync > 0) {
        auto* pill = new CountPill(counts.outOfSync, ColorRole::Yellow, approw::outOfSyncHelp(counts.outOfSync), this);
        pill->setObjectName(QStringLiteral("outOfSyncPill"));
        firstLine->addWidget(pill);
    }

    auto* bundleId = oneLineLabel(app.bundleId(), QStringLiteral("bundleIdLabel"), this);
    bundleId->setFont(textstyle::font(TextStyle::Caption2));
    tint::text(bundleId, ColorRole::Secondary);
    auto* secondLine = new QHBoxLayout;
    secondLine->setSpacing(4);
    secondLine->addWidget(new StorefrontBadge(app.storefront() == Storefront::playStore, this));
    secondLine->addWidget(bundleId, 1);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addLayout(firstLine);
    lines->addLayout(secondLine);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(8);
    layout->addWidget(thumb, 0, Qt::AlignVCenter);
    layout->addLayout(lines, 1);
    setAccessibleName(app.name());
}
