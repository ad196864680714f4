/*
 * Builds a ready-made banner entirely in its constructor: the heading and symbol go through the
 * banner's setters, then a wrapped explanation and a row of two buttons are added beneath as
 * details. One button calls the function handed in, the other stores the dismissal and hides this
 * instance. The stored preference is written but not read here, so the code that creates the note
 * has to consult it.
 */
#include "keywords/views/KeywordPlayNote.h"

#include "keywords/views/KeywordsView.h"
#include "platform/prefs/PrefKeys.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/StyledLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMargins>
#include <QPushButton>

KeywordPlayNote::KeywordPlayNote(std::function<void()> openPlatformCapabilities, QWidget* parent)
    : Banner({ColorRole::Green, 0.06, ColorRole::Secondary, 0.0, 0}, parent)
{
    setObjectName(QStringLiteral("playKeywordNote"));
    setPadding(QMargins(12, 12, 12, 12), 10);
    setSymbolStyle(TextStyle::Callout);
    setTextStyle(TextStyle::Callout, QFont::DemiBold);
    setTextRole(ColorRole::Primary);
    // The texts are translated in the context of KeywordsView, so they must stay under that class
    // in the translation files to be found.
    setMessage(QStringLiteral("info.circle.fill"), KeywordsView::tr("Google Play has no keyword field"),
               ColorRole::Green);
    QLabel* text = styledLabel(
        KeywordsView::tr("Play extracts keywords from your description automatically — there's no 100-character "
                         "field to pack. Use this table to track ranks, score difficulty, and run AI Discover; the "
                         "Import and Auto-optimize tools are App Store-only."),
        TextStyle::Caption, ColorRole::Secondary, this);
    text->setWordWrap(true);
    addDetail(text);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* comparison = new QPushButton(KeywordsView::tr("See full comparison"), this);
    comparison->setObjectName(QStringLiteral("seeFullComparisonButton"));
    comparison->setFlat(true);
    comparison->setToolTip(KeywordsView::tr("Open the iOS vs Android capability matrix."));
    // Must be read before the function is moved into the connection below, as a moved-from
    // std::function has no specified content. Without a function the button stays visible but
    // greyed out.
    comparison->setEnabled(bool(openPlatformCapabilities));
    connect(comparison, &QPushButton::clicked, this, [open = std::move(openPlatformCapabilities)] {
        if (open)
            open();
    });
    auto* gotIt = new QPushButton(KeywordsView::tr("Got it"), this);
    gotIt->setObjectName(QStringLiteral("gotItButton"));
    gotIt->setFlat(true);
    // Dismissed once for every Google Play app, and remembered across launches.
    connect(gotIt, &QPushButton::clicked, this, [this] {
        // Hiding affects just this widget; the preference is what carries the choice to notes
        // created later.
        prefs().set(pref::KeywordsPlayPlatformNoteDismissed, true);
        hide();
    });
    buttons->addWidget(comparison);
    buttons->addWidget(gotIt);
    buttons->addStretch(1);
    addDetail(buttons);
}
