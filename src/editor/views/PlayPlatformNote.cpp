#include "editor/views/PlayPlatformNote.h"

#include "editor/views/ListingEditorController.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PlayPlatformNote::PlayPlatformNote(ListingEditorController& controller, QWidget* parent)
    : TintedPanel({ColorRole::Green, 0.06, ColorRole::Green, 0.3, 10}, parent)
{
    setObjectName(QStringLiteral("playPlatformNote"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    row->addWidget(new SymbolLabel(QStringLiteral("info.circle.fill"), ColorRole::Green, TextStyle::Callout, this), 0,
                   Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* title = new QLabel(tr("Google Play uses 3 listing fields"), this);
    QFont titleFont = textstyle::font(TextStyle::Callout);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    column->addWidget(title);
    auto* body = new QLabel(tr("Title (30), Short description (80), Description (4,000), plus an optional video URL. "
                               "Apple's Subtitle, Keyword field, Promo text, and per-locale URLs aren't part of Play "
                               "listings — Play extracts keywords from your description automatically."),
                            this);
    body->setWordWrap(true);
    body->setFont(textstyle::font(TextStyle::Caption));
    tint::text(body, ColorRole::Secondary);
    column->addWidget(body);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* compare = new QPushButton(tr("See full comparison"), this);
    compare->setObjectName(QStringLiteral("seeComparisonButton"));
    compare->setFlat(true);
    QFont compareFont = textstyle::font(TextStyle::Caption);
    compareFont.setWeight(QFont::DemiBold);
    compare->setFont(compareFont);
    compare->setToolTip(tr("Open the iOS vs Android capability matrix."));
    auto* gotIt = new QPushButton(tr("Got it"), this);
    gotIt->setObjectName(QStringLiteral("gotItButton"));
    gotIt->setFlat(true);
    gotIt->setFont(textstyle::font(TextStyle::Caption));
    tint::text(gotIt, ColorRole::Secondary);
    gotIt->setToolTip(tr("Hide this note for Google Play apps. The storefront chip in the header still opens the "
                         "matrix."));
    buttons->addWidget(compare);
    buttons->addWidget(gotIt);
    buttons->addStretch(1);
    column->addLayout(buttons);
    row->addLayout(column, 1);

    connect(compare, &QPushButton::clicked, &controller, &ListingEditorController::platformCapabilitiesRequested);
    connect(gotIt, &QPushButton::clicked, &controller, &ListingEditorController::dismissPlayNote);
    const auto follow = [this, &controller] { setVisible(controller.showsPlayNote()); };
    connect(&controller, &ListingEditorController::bannersChanged, this, follow);
    follow();
}
