/*
 * Fills a green banner once, in the constructor, with a headline, an explaining paragraph and two
 * flat buttons; after that only its visibility changes. Clicks go straight to the controller, and
 * the controller's bannersChanged makes the note ask showsPlayNote() again.
 */
#include "editor/views/PlayPlatformNote.h"

#include "editor/views/ListingEditorController.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMargins>
#include <QPushButton>

PlayPlatformNote::PlayPlatformNote(ListingEditorController& controller, QWidget* parent)
    : Banner({ColorRole::Green, 0.06, ColorRole::Green, 0.3, 10}, parent)
{
    setObjectName(QStringLiteral("playPlatformNote"));
    setPadding(QMargins(12, 12, 12, 12), 10);
    setSymbolStyle(TextStyle::Callout);
    setTextStyle(TextStyle::Callout, QFont::DemiBold);
    setTextRole(ColorRole::Primary);
    setMessage(QStringLiteral("info.circle.fill"), tr("Google Play uses 3 listing fields"), ColorRole::Green);
    auto* body = new QLabel(tr("Title (30), Short description (80), Description (4,000), plus an optional video URL. "
                               "Apple's Subtitle, Keyword field, Promo text, and per-locale URLs aren't part of Play "
                               "listings — Play extracts keywords from your description automatically."),
                            this);
    body->setWordWrap(true);
    body->setFont(textstyle::font(TextStyle::Caption));
    tint::text(body, ColorRole::Secondary);
    addDetail(body);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* compare = new QPushButton(tr("See full comparison"), this);
    compare->setObjectName(QStringLiteral("seeComparisonButton"));
    compare->setFlat(true);
    // The weight is set on a copy of the caption font, so this button stands out from the plainer
    // "Got it" beside it.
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
    // The stretch takes the spare width, which keeps both buttons together at the leading edge.
    buttons->addStretch(1);
    addDetail(buttons);

    connect(compare, &QPushButton::clicked, &controller, &ListingEditorController::platformCapabilitiesRequested);
    // The click does not hide the note by itself: it goes once bannersChanged arrives and
    // showsPlayNote() answers false.
    connect(gotIt, &QPushButton::clicked, &controller, &ListingEditorController::dismissPlayNote);
    // Passing `this` as the context below ends the connection with the note, so the lambda never
    // runs on a destroyed one.
    const auto follow = [this, &controller] { setVisible(controller.showsPlayNote()); };
    connect(&controller, &ListingEditorController::bannersChanged, this, follow);
    // The signal only tells of later changes, so the first state has to be read here.
    follow();
}
