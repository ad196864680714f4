/*
 * Builds the text inputs of one locale from a table of rows chosen by the app's storefront, then
 * keeps the controls around them in step with the section model. The constructor lays everything
 * out once; afterwards each change the model announces runs refresh(), which shows, hides, enables
 * and relabels the translate and copy buttons without touching the inputs. Typed text goes through
 * a TextBinding made per field. Translating and optimizing leave as signals for the owner to carry
 * out, while the two URL copies are done here through static functions of LocaleSectionModel.
 */
#include "editor/views/LocaleFieldEditors.h"

#include "ai/views/AISuggestButton.h"
#include "editor/LocaleAIActions.h"
#include "editor/LocaleSectionModel.h"
#include "editor/TextBinding.h"
#include "editor/views/DirtyDot.h"
#include "editor/views/TextEditorWithCounter.h"
#include "editor/views/TextFieldWithCounter.h"
#include "editor/views/URLFieldRow.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingField.h"
#include "model/records/Localization.h"
#include "platform/text/LocaleNames.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The flat, borderless form, used for the actions that stand beside a field's name.
QToolButton* captionToolButton(const QString& text, const QString& symbol, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(symbols::icon(symbol, ColorRole::Accent));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFont(textstyle::font(TextStyle::Caption));
    return button;
}

// Fixed in both directions, so the URL header's stretch takes the spare width and the button stays
// at its own size.
QPushButton* smallBorderedButton(const QString& text, const QString& symbol, QWidget* parent)
{
    auto* button = new QPushButton(symbols::icon(symbol, ColorRole::Accent), text, parent);
    button->setFont(textstyle::font(TextStyle::Caption));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

// What an input needs besides its field. The label is kept as untranslated source text and
// translated when the input is made. minHeight is read for multi-line rows alone and placeholder
// for single-line rows alone, so the other kind leaves them at 0 or "".
struct InputRow {
    const char* label;
    bool multiLine;
    int minHeight;
    const char* placeholder;  // UTF-8
};

// Keyed by AIField, because the controls beside the input need it; buildAppStore() derives the
// ListingField from it.
struct AppStoreRow {
    AIField field;
    InputRow input;
};

// Keyed by ListingField directly, since these rows are built without any controls.
struct PlayRow {
    ListingField field;
    InputRow input;
};

// The order here is the order on screen. QT_TRANSLATE_NOOP marks the labels for extraction without
// translating them, which lets the table be constexpr and leaves the lookup until a translator can
// be installed.
constexpr AppStoreRow kAppStoreRows[] = {
    {AIField::title, {QT_TRANSLATE_NOOP("LocaleFieldEditors", "Title"), false, 0, ""}},
    {AIField::subtitle, {QT_TRANSLATE_NOOP("LocaleFieldEditors", "Subtitle"), false, 0, ""}},
    {AIField::keywords,
     {QT_TRANSLATE_NOOP("LocaleFieldEditors", "Keywords (comma-separated)"), false, 0, "recipe,manager,cooking"}},
    {AIField::promoText, {QT_TRANSLATE_NOOP("LocaleFieldEditors", "Promotional Text"), true, 80, ""}},
    {AIField::description, {QT_TRANSLATE_NOOP("LocaleFieldEditors", "Description"), true, 200, ""}},
    {AIField::whatsNew, {QT_TRANSLATE_NOOP("LocaleFieldEditors", "What's New"), true, 120, ""}},
};

// The video address has no budget: no counter, no bar, never over.
constexpr PlayRow kPlayRows[] = {
    {ListingField::title, {QT_TRANSLATE_NOOP("LocaleFieldEditors", "Title"), false, 0, ""}},
    {ListingField::shortDescription, {QT_TRANSLATE_NOOP("LocaleFieldEditors", "Short description"), true, 60, ""}},
    {ListingField::fullDescription, {QT_TRANSLATE_NOOP("LocaleFieldEditors", "Description"), true, 220, ""}},
    {ListingField::videoUrl,
     {QT_TRANSLATE_NOOP("LocaleFieldEditors", "Video URL (YouTube, optional)"), false, 0,
      "https://www.youtube.com/watch?v=…"}},
};

// Turns a table row into a widget: the multi-line flag picks the class, and the counter's limit
// comes from the field's budget. Description, for example, becomes a TextEditorWithCounter with a
// minimum height of 200, and Subtitle a TextFieldWithCounter.
CountedTextInput* makeInput(Localization& loc, ListingField field, const InputRow& row,
                            const QList<QWidget*>& controls, QWidget* parent)
{
    const TextBinding binding = TextBinding::listingText(loc, field);
    // The lookup context is this class, which must stay the same as the context named in the
    // tables, or the labels would show untranslated.
    const QString label = LocaleFieldEditors::tr(row.label);
    if (row.multiLine)
        return new TextEditorWithCounter(label, binding, budget::limit(field), row.minHeight, controls, parent);
    // Decoded as UTF-8 because a placeholder may hold characters outside ASCII, as the "…" in the
    // video address does.
    return new TextFieldWithCounter(label, binding, budget::limit(field), QString::fromUtf8(row.placeholder),
                                    controls, parent);
}

} // namespace

// The storefront is read once, here: the set of inputs is fixed for the life of the widget. The
// first refresh() comes after the build because it works on the buttons the build has registered.
LocaleFieldEditors::LocaleFieldEditors(LocaleSectionModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("fieldStack"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    if (model.app().storefront() == Storefront::playStore)
        buildPlay();
    else
        buildAppStore();
    connect(&model, &LocaleSectionModel::changed, this, &LocaleFieldEditors::refresh);
    refresh();
}

// For each row the controls are made before the input, which takes them in its constructor. The
// URL block goes last, under all the texts.
void LocaleFieldEditors::buildAppStore()
{
    for (const AppStoreRow& row : kAppStoreRows) {
        const ListingField field = aifield::listingField(row.field);
        const QList<QWidget*> controls = fieldControls(row.field);
        addInput(makeInput(m_model.localization(), field, row.input, controls, this), field);
    }
    layout()->addWidget(urlBlock());
}

// Passes an empty control list, so m_translate stays empty and the URL pointers stay null;
// refresh() relies on both.
void LocaleFieldEditors::buildPlay()
{
    for (const PlayRow& row : kPlayRows)
        addInput(makeInput(m_model.localization(), row.field, row.input, {}, this), row.field);
}

// The one place an input joins the widget, which keeps m_inputs in the same order as the layout.
// The object name is the field's name with "Editor" added.
void LocaleFieldEditors::addInput(CountedTextInput* input, ListingField field)
{
    input->setObjectName(listingfield::fieldName(field) + QStringLiteral("Editor"));
    m_inputs.append(input);
    layout()->addWidget(input);
}

// Makes the controls in display order: "Auto-optimize" for the keywords alone, then the suggestion
// button, the spinner and the translate button. Visibility and enabling of the last two are left
// to refresh().
QList<QWidget*> LocaleFieldEditors::fieldControls(AIField field)
{
    // The input lays them out beside the field's name, with its counter.
    QList<QWidget*> controls;
    const QString name = aifield::rawValue(field);
    if (field == AIField::keywords) {
        QToolButton* optimize = captionToolButton(tr("Auto-optimize"), QStringLiteral("wand.and.rays"), this);
        optimize->setObjectName(QStringLiteral("autoOptimizeButton"));
        optimize->setToolTip(tr("Pack the keyword field with your best tracked terms."));
        connect(optimize, &QToolButton::clicked, this, &LocaleFieldEditors::optimizerRequested);
        controls.append(optimize);
    }
    // The app must already be in a model context when an App Store card is first opened, because
    // the button takes the context by reference.
    controls.append(
        new AISuggestButton(field, m_model.app(), m_model.localization(), *m_model.app().context(), this));

    auto* spinner = new BusySpinner(this);
    spinner->setObjectName(name + QStringLiteral("TranslateSpinner"));
    // Hidden explicitly, so that showing the parent doesn't bring the spinner up before a run
    // starts.
    spinner->hide();
    controls.append(spinner);
    QToolButton* translate = captionToolButton(tr("Translate to every locale"), QStringLiteral("wand.and.stars"), this);
    translate->setObjectName(name + QStringLiteral("TranslateButton"));
    // The field is captured by value, since the click comes long after this function has returned.
    connect(translate, &QToolButton::clicked, this, [this, field] { emit propagateRequested(field); });
    controls.append(translate);
    // Registers the pair under its field, which is how refresh() and translateButton() find it. A
    // field without an entry yields a default pair, so translateButton() returns null for it.
    m_translate.insert(field, {translate, spinner});
    return controls;
}

// Builds the header with its dot and copy buttons, then the three address rows. It also sets
// m_urlDot, m_copyFromPrimary and m_copyToEvery together, so a test of the first one answers for
// the other two.
QWidget* LocaleFieldEditors::urlBlock()
{
    auto* block = new TintedPanel({ColorRole::Secondary, 0.05, ColorRole::Secondary, 0.2, 8}, this);
    block->setObjectName(QStringLiteral("urlBlock"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new SymbolLabel(QStringLiteral("link"), ColorRole::Secondary, TextStyle::Body, block));
    auto* title = new QLabel(tr("URLs"), block);
    title->setFont(textstyle::font(TextStyle::Headline));
    header->addWidget(title);
    header->addStretch(1);
    m_urlDot = new DirtyDot(block);
    m_urlDot->setObjectName(QStringLiteral("urlDirtyDot"));
    header->addWidget(m_urlDot, 0, Qt::AlignVCenter);
    m_copyFromPrimary = smallBorderedButton(tr("Copy from primary"), QStringLiteral("square.on.square.dashed"), block);
    m_copyFromPrimary->setObjectName(QStringLiteral("copyFromPrimaryButton"));
    connect(m_copyFromPrimary, &QPushButton::clicked, this, &LocaleFieldEditors::copyFromPrimary);
    header->addWidget(m_copyFromPrimary);
    m_copyToEvery = smallBorderedButton(tr("Copy to every locale"), QStringLiteral("square.on.square"), block);
    m_copyToEvery->setObjectName(QStringLiteral("copyToEveryLocaleButton"));
    m_copyToEvery->setToolTip(tr("Copy these URLs into every other locale. Identical URLs across locales is the "
                                 "common case."));
    connect(m_copyToEvery, &QPushButton::clicked, this, &LocaleFieldEditors::copyToEveryLocale);
    header->addWidget(m_copyToEvery);
    column->addLayout(header);

    Localization& loc = m_model.localization();
    // Appends to m_urlRows and to the column in one step, so urlRows() lists the rows as they
    // appear. Capturing by reference is fine as the lambda doesn't outlive this function.
    const auto add = [&](URLFieldRow* row, const char* name) {
        row->setObjectName(QLatin1String(name));
        m_urlRows.append(row);
        column->addWidget(row);
    };
    add(new URLFieldRow(tr("Privacy Policy URL"), QStringLiteral("lock.shield"),
                        TextBinding::listingText(loc, ListingField::privacyPolicyUrl),
                        QStringLiteral("https://example.com/privacy"),
                        tr("Required by Apple for most apps. Stored on the appInfo (so it can differ per locale)."),
                        URLFieldRow::Requirement::required, block),
        "privacyPolicyUrlRow");
    add(new URLFieldRow(tr("Marketing URL"), QStringLiteral("megaphone"),
                        TextBinding::listingText(loc, ListingField::marketingUrl), QStringLiteral("https://example.com"),
                        tr("Optional. Links to your app's website from the App Store listing."),
                        URLFieldRow::Requirement::optional, block),
        "marketingUrlRow");
    add(new URLFieldRow(tr("Support URL"), QStringLiteral("lifepreserver"),
                        TextBinding::listingText(loc, ListingField::supportUrl),
                        QStringLiteral("https://example.com/support"),
                        tr("Required. Contact info for users who need help with your app."),
                        URLFieldRow::Requirement::required, block),
        "supportUrlRow");
    return block;
}

// Recomputes every state from the model rather than from what changed, so it can run at any time
// and any number of times with the same result.
void LocaleFieldEditors::refresh()
{
    const Localization& loc = m_model.localization();
    const bool primary = m_model.isPrimary();
    const bool others = m_model.hasOtherLocales();
    const std::optional<AIField> running = m_model.propagatingField();
    for (auto it = m_translate.cbegin(); it != m_translate.cend(); ++it) {
        QToolButton* button = it->button;
        // An empty optional equals no key, so with nothing running this is false for each button.
        const bool thisOne = running == it.key();
        button->setVisible(primary && others);
        const bool filled = LocaleAIActions::canPropagate(it.key(), loc);
        // One run disables all the translate buttons, not just its own. While the title is being
        // translated, its button shows the progress text and the keywords button keeps its usual
        // words, but neither can be pressed.
        button->setEnabled(!running && filled);
        button->setToolTip(filled ? tr("Translate the value in this field into every other locale and overwrite "
                                       "their version of this field. Other fields are left alone.")
                                  : tr("Nothing to translate: this field is empty."));
        button->setText(thisOne ? m_model.propagateProgressText() : tr("Translate to every locale"));
        // The icon gives way to the spinner while this field is running.
        button->setToolButtonStyle(thisOne ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
        it->spinner->setVisible(thisOne && primary && others);
    }
    // Google Play has no URL block, so the dot and both copy buttons are null there and nothing
    // below may run.
    if (!m_urlDot)
        return;
    // One dot answers for all three addresses: a single dirty one is enough to show it, and a
    // locale held from push shows none.
    m_urlDot->setVisible(!loc.isHeldFromPush()
                         && (loc.isPrivacyPolicyUrlDirty() || loc.isMarketingUrlDirty() || loc.isSupportUrlDirty()));
    const bool anyURL = LocaleSectionModel::primaryHasAnyURL(m_model.app());
    // The two copy buttons exclude each other: a secondary locale can pull from the primary, the
    // primary can push out to the others. Both need the primary to have at least one address, as
    // there is nothing to copy otherwise.
    m_copyFromPrimary->setVisible(!primary && anyURL);
    m_copyToEvery->setVisible(primary && others && anyURL);
    if (const Localization* source = m_model.app().primaryLocalization())
        m_copyFromPrimary->setToolTip(tr("Copy privacy, marketing, and support URLs from %1 into this locale. These "
                                         "URLs are usually identical across every locale.")
                                          .arg(localenames::englishName(source->locale())));
}

// The primary is looked up at the click, not remembered, because it may have changed since the
// button was drawn. Without one the click does nothing.
void LocaleFieldEditors::copyFromPrimary()
{
    if (const Localization* primary = m_model.app().primaryLocalization())
        LocaleSectionModel::copyURLsFromPrimary(m_model.localization(), *primary, QDateTime::currentDateTimeUtc());
}

// This locale is the source. The button is shown on the primary alone, so in use the primary's
// addresses are the ones copied. One UTC time is taken for the whole copy.
void LocaleFieldEditors::copyToEveryLocale()
{
    LocaleSectionModel::copyURLsToEveryLocale(m_model.localization(), QDateTime::currentDateTimeUtc());
}
