/*
 * Fills an empty-state panel with three hint lines and two buttons, one leading to Discover and
 * one to the import. The constructor builds everything once, the import parts included; refresh
 * then only shows or hides those parts to suit the app. Discover is opened by writing a
 * preference, whereas the import is handed to the callback given at construction.
 */
#include "keywords/views/KeywordEmptyState.h"

#include "keywords/views/KeywordsView.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "nav/Shortcuts.h"
#include "platform/prefs/PrefKeys.h"
#include "platform/text/Text.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One localization with a non-blank field is enough; an app without localizations gives false, as
// does one whose fields hold only spaces.
bool hasImportableKeywords(const AppRecord& app)
{
    const QList<Localization*> locales = app.localizations();
    return std::any_of(locales.cbegin(), locales.cend(),
                       [](const Localization* loc) { return !text::isBlank(loc->keywords()); });
}

QLabel* hintLine(const QString& richText, QWidget* parent)
{
    auto* label = new QLabel(richText, parent);
    label->setTextFormat(Qt::RichText);  // our own words: a bullet and one bold name
    // Short lines: wrapping inside the centred panel would squeeze them to their first words.
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignLeft);
    return label;
}

} // namespace

// The texts are looked up in the translation context of KeywordsView, not of this class; a plain
// tr() here would search another context and miss their translations. `openImport` must hold a
// function, since calling an empty std::function throws.
KeywordEmptyState::KeywordEmptyState(std::function<void()> openImport, QWidget* parent)
    : EmptyStatePanel(QStringLiteral("key"), KeywordsView::tr("No keywords yet"),
                      KeywordsView::tr("Add a few keywords you want to rank for — Quorvix will scan their ranks, "
                                       "score difficulty, and surface easy wins."),
                      parent)
{
    setObjectName(QStringLiteral("keywordsEmptyState"));
    auto* hints = new QWidget(this);
    auto* column = new QVBoxLayout(hints);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const QString bullet = QStringLiteral("<span style=\"color:palette(mid)\">• </span>");
    column->addWidget(hintLine(bullet + KeywordsView::tr("Open the <b>Discover</b> tab above to let AI propose "
                                                         "candidates from your app brief"),
                               hints));
    // The shortcut's label is inserted into rich text, so it is escaped: a key such as "<" or "&"
    // would otherwise be read as markup.
    column->addWidget(hintLine(bullet + KeywordsView::tr("Type one in the field above (%1) and press Return")
                                            .arg(shortcuts::label(shortcuts::newKeyword()).toHtmlEscaped()),
                               hints));
    QLabel* importHint =
        hintLine(bullet + KeywordsView::tr("Import the terms already set in your App Store keyword field"), hints);
    // Only this hint and the import button are kept as members, because refresh changes nothing
    // else.
    importHint->setObjectName(QStringLiteral("importKeywordsHint"));
    m_importHint = importHint;
    column->addWidget(importHint);
    addContent(hints);

    // Research follows its section preference, so this switches the workspace around this screen.
    QPushButton* discover = addButton(KeywordsView::tr("Open Discover"), QStringLiteral("sparkles"),
                                      EmptyStatePanel::ButtonKind::prominent, QStringLiteral("openDiscoverButton"));
    discover->setToolTip(
        KeywordsView::tr("Switch to the Discover tab — let AI generate keyword candidates based on your app brief."));
    connect(discover, &QPushButton::clicked, this,
            [] { prefs().set(pref::ResearchSection, QStringLiteral("Discover")); });
    QPushButton* import = addButton(KeywordsView::tr("Import from App Store"), QStringLiteral("square.and.arrow.down"),
                                    EmptyStatePanel::ButtonKind::bordered, QStringLiteral("importFromAppStoreButton"));
    m_importButton = import;
    // The callback is moved into the connection, which keeps it for as long as the button and this
    // panel exist.
    connect(import, &QPushButton::clicked, this, [openImport = std::move(openImport)] { openImport(); });
}

// The constructor does not call this, so the owner has to, once for the first app state and again
// when the listings change. Hint and button share one condition, so the text never speaks of an
// import that has no button.
void KeywordEmptyState::refresh(const AppRecord& app)
{
    const bool offerImport = app.storefront() == Storefront::appStore && hasImportableKeywords(app);
    m_importHint->setVisible(offerImport);
    m_importButton->setVisible(offerImport);
}
