/*
 * Drafts the listing fields of one locale in a single AI call and lets the user apply them field
 * by field. The dialog shows one of four pages (no key, running, review, form), which render()
 * picks from the key flag, m_running and m_draft; the setters and the record watches call it
 * again. Showing the sheet builds the service and seeds the locale. generate() then starts the
 * coroutine run(), which stores a draft or an error, and the primary button applies the ticked
 * fields and closes the sheet. Closing or destroying the sheet cancels the run through its token.
 */
#include "ai/views/GenerateListingSheet.h"

#include "ai/core/AIService.h"
#include "ai/core/DraftSheetRules.h"
#include "ai/core/OpenRouterModelStore.h"
#include "ai/core/views/ModelPicker.h"
#include "ai/core/views/ModelPickerSheet.h"
#include "ai/views/AIBadges.h"
#include "ai/views/ListingDraftReview.h"
#include "clients/secrets/KeychainStore.h"
#include "model/ModelContext.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingField.h"
#include "model/records/Localization.h"
#include "nav/Notifications.h"
#include "nav/OpenSettings.h"
#include "nav/holders/AIHolder.h"
#include "platform/system/Log.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/CharacterCounter.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/PlainTextField.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMargins>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel* sectionTitle(const QString& text, QWidget* parent)
{
    return styledLabel(text, TextStyle::Caption2, ColorRole::Secondary, parent, QFont::DemiBold);
}

// The orange note of a locale that already holds text. The note is the program's own advice, so it shows whole.
Banner* orangeNote(QWidget* parent)
{
    auto* note = new Banner({ColorRole::Orange, 0.08, ColorRole::Orange, 0.35, 6}, parent);
    note->setPadding(QMargins(8, 8, 8, 8), 6);
    note->setMaxLines(0);
    note->setMessage(QStringLiteral("info.circle"), QString(), ColorRole::Orange);
    return note;
}

} // namespace

GenerateListingSheet::GenerateListingSheet(AppRecord& app, std::optional<QString> initialLocale,
                                           ModelContext& context, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_initialLocale(std::move(initialLocale))
    , m_context(context)
    , m_holder(new AIHolder(this))
    , m_hasOpenRouterKey(KeychainStore::shared().contains(KeychainStore::Key::openRouterApiKey))
{
    setObjectName(QStringLiteral("generateListingSheet"));
    setWindowTitle(tr("Generate listing with AI"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(540, 420);
    resize(760, 720);
    // Every field gets an entry, ticked, before the first render passes the map to the review.
    // discardDraft() returns to this same state.
    for (const AIField field : aifield::allCases())
        m_apply.insert(field, true);
    // The widgets must exist before anything below can call render(), which dereferences them
    // without a check.
    buildLayout();
    // A key added in Settings while the sheet is open takes it off the no-key page without
    // reopening it.
    Notifications::center().observe(notify::credentialsDidUpdate, this, [this](const QVariant&) { refreshKey(); });
    // The picker, the notes and Apply follow the app's locales, its brief and the default model.
    auto* locales = new RecordWatch(app, RecordType::Localization, FieldSet::all(), this);
    // Both steps are needed, in this order: refilling resets the picker's selection, and render()
    // then restores it from m_selectedLocale.
    connect(locales, &RecordWatch::changed, this, [this] {
        fillLocalePicker();
        render();
    });
    auto* appWatch = new RecordWatch(app, FieldSet::all(), this);
    connect(appWatch, &RecordWatch::changed, this, [this] { render(); });
    auto* settings = new RecordWatch(context, RecordType::AppSettings, FieldSet::all(), this);
    connect(settings, &RecordWatch::changed, this, [this] { render(); });
    render();
}

GenerateListingSheet::~GenerateListingSheet()
{
    // Covers a sheet that is deleted without done(). The token is kept after a run has finished,
    // so cancel() can also come late, or a second time after done().
    if (m_runCancel)
        m_runCancel->cancel();
}

// Null until the first showEvent() has had the holder build the service; generate() and
// applyCheckedFields() test for that.
AIService* GenerateListingSheet::service() const
{
    return m_holder->service();
}

// Prepares the sheet for each showing, before the base class handles the event. A sheet that is
// only constructed builds no service.
void GenerateListingSheet::showEvent(QShowEvent* event)
{
    m_holder->ensureService(m_context);
    // Seeded only while empty, so hiding and showing the sheet again keeps the locale the user
    // picked.
    if (m_selectedLocale.isEmpty())
        m_selectedLocale = draftsheet::seedLocale(m_app, m_initialLocale);
    fillLocalePicker();
    // Reads the key's presence again and ends in render(), which by now finds the locale and the
    // filled picker.
    refreshKey();
    QDialog::showEvent(event);
}

// accept(), reject() and closing the window all end up here, so this one place stops the run for
// every way of closing.
void GenerateListingSheet::done(int result)
{
    // Set before the cancel, so that run() finds it set even if cancelling should resume it at
    // once.
    m_closed = true;
    // Its draft would be nobody's to apply.
    if (m_runCancel)
        m_runCancel->cancel();
    QDialog::done(result);
}

// The picker that calls this sits on the form, which is hidden during a run and while a draft is
// shown, so the user cannot switch the locale under either.
void GenerateListingSheet::setSelectedLocale(const QString& locale)
{
    m_selectedLocale = locale;
    render();
}

// The choice holds for this sheet only and is not written to the settings. "Reset to default"
// passes an empty string, which stands for no choice.
void GenerateListingSheet::setModel(const QString& model)
{
    m_model = model;
    render();
}

void GenerateListingSheet::setTicked(AIField field, bool ticked)
{
    m_apply.insert(field, ticked);
    render();
}

int GenerateListingSheet::applyCount() const
{
    // Counts the true values and not the entries: unticked fields stay in the map, so its size
    // would be too high.
    return int(std::count(m_apply.cbegin(), m_apply.cend(), true));
}

QString GenerateListingSheet::defaultModel() const
{
    return AIService::defaultModelId(m_context);
}

QString GenerateListingSheet::effectiveModel() const
{
    return AIService::effectiveModel(m_model, defaultModel());
}

bool GenerateListingSheet::isModelOverridden() const
{
    return draftsheet::isModelOverridden(m_model, defaultModel());
}

// Finds the live record of the selected locale. It is looked up afresh at each call and not kept,
// because the record can be deleted while the sheet is open. Null means the locale is gone; Apply
// is then disabled, and applyCheckedFields() refuses.
Localization* GenerateListingSheet::currentLocalization() const
{
    for (Localization* localization : m_app.localizations()) {
        if (!localization->isDeleted() && localization->locale() == m_selectedLocale)
            return localization;
    }
    return nullptr;
}

void GenerateListingSheet::refreshKey()
{
    m_hasOpenRouterKey = KeychainStore::shared().contains(KeychainStore::Key::openRouterApiKey);
    render();
}

// Builds the fixed header and footer with the scrolling pages between them. It only creates and
// connects; which parts show, and the texts that depend on state, are left to render().
void GenerateListingSheet::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(horizontalDivider(this));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("draftScroll"));
    // A frameless page has nowhere to show focus; Tab walks its controls and the page follows the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scrollpage::setUp(*scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    m_noKey = buildNoKey();
    m_runningPage = buildRunning();
    auto* reviewNote = orangeNote(this);
    m_reviewNote = reviewNote;
    m_reviewNote->setObjectName(QStringLiteral("reviewNote"));
    reviewNote->setText(tr("This locale already has content. Each field below replaces the existing value when "
                           "applied — uncheck Apply on any field you want to keep as-is."));
    // The review is given the note, but whether the note shows is still decided here, in
    // renderReview().
    m_review = new ListingDraftReview(m_reviewNote, this);
    connect(m_review, &ListingDraftReview::regenerateClicked, this, &GenerateListingSheet::generate);
    connect(m_review, &ListingDraftReview::tickToggled, this, [this](AIField field, bool on) {
        // setTicked() renders the review again. Should a checkbox report its new state back
        // because of that, the equal value ends the loop here.
        if (isTicked(field) != on)
            setTicked(field, on);
    });
    m_form = buildForm();
    // All four pages share one column. A hidden widget takes no room in a layout, so the scroll
    // area is only as tall as the page that is showing.
    for (QWidget* page : {m_noKey, m_runningPage, static_cast<QWidget*>(m_review), m_form}) {
        page->setParent(content);
        column->addWidget(page);
    }
    // The error box belongs to none of the pages, so a failure can stand under the form as well as
    // under a draft kept from an earlier run.
    m_errorBox = new TintedPanel({ColorRole::Red, 0.08, ColorRole::Red, 0.35, 8}, content);
    m_errorBox->setObjectName(QStringLiteral("draftErrorBox"));
    auto* errorRow = new QHBoxLayout(m_errorBox);
    errorRow->setContentsMargins(10, 10, 10, 10);
    m_errorText = new ErrorLine(m_errorBox);
    m_errorText->setObjectName(QStringLiteral("draftError"));
    errorRow->addWidget(m_errorText);
    column->addWidget(m_errorBox);
    column->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
    layout->addWidget(horizontalDivider(this));
    layout->addWidget(buildFooter());
}

QWidget* GenerateListingSheet::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 16, 16, 16);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    titleLine->addWidget(new SymbolLabel(QStringLiteral("sparkles"), ColorRole::Accent, TextStyle::Title2, header));
    titleLine->addWidget(styledLabel(tr("Generate listing with AI"), TextStyle::Title2, ColorRole::Primary, header,
                                     QFont::Bold));
    titleLine->addStretch(1);
    titles->addLayout(titleLine);
    auto* modelLine = new QHBoxLayout;
    modelLine->setSpacing(6);
    m_modelLine = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, header);
    m_modelLine->setObjectName(QStringLiteral("modelLine"));
    m_modelLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    modelLine->addWidget(m_modelLine);
    m_overrideBadge = aibadges::capsule(tr("Override"), ColorRole::Purple, header);
    m_overrideBadge->setObjectName(QStringLiteral("overrideBadge"));
    m_overrideBadge->setToolTip(tr("This sheet is using a model different from your default in Settings → AI. The "
                                   "change only affects this generation, not the global default."));
    m_overrideBadge->setAccessibleName(tr("Per-run model override active"));
    modelLine->addWidget(m_overrideBadge);
    modelLine->addStretch(1);
    titles->addLayout(modelLine);
    row->addLayout(titles, 1);
    auto* close = new QPushButton(tr("Close"), header);
    close->setObjectName(QStringLiteral("closeButton"));
    // Close, like Cancel in the footer, goes through reject() to done(), so either one also stops
    // a run in progress.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(close, 0, Qt::AlignTop);
    return header;
}

QWidget* GenerateListingSheet::buildNoKey()
{
    auto* box = new Banner({ColorRole::Orange, 0.08, ColorRole::Orange, 0.35, 8}, this);
    box->setObjectName(QStringLiteral("noKeyBox"));
    box->setPadding(QMargins(12, 12, 12, 12), 12);
    box->setSymbolStyle(TextStyle::Title3);
    box->setTextStyle(TextStyle::Callout, QFont::DemiBold);
    box->setTextRole(ColorRole::Primary);
    box->setMessage(QStringLiteral("key.slash"), tr("Connect OpenRouter to generate listings"), ColorRole::Orange);
    QLabel* detail = styledLabel(tr("AI generation routes through your OpenRouter key. Add one in Settings → "
                                    "Credentials and reopen this sheet."),
                                 TextStyle::Caption, ColorRole::Secondary, box);
    detail->setWordWrap(true);
    box->addDetail(detail);
    auto* open = new QPushButton(tr("Open Settings"), box);
    open->setObjectName(QStringLiteral("openSettingsButton"));
    connect(open, &QPushButton::clicked, this, &GenerateListingSheet::openCredentialsSettings);
    box->addAction(open);
    return box;
}

QWidget* GenerateListingSheet::buildRunning()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("runningState"));
    page->setMinimumHeight(220);
    auto* column = new QVBoxLayout(page);
    column->setSpacing(12);
    column->addStretch(1);
    auto* spinner = new BusySpinner(page);
    spinner->setFixedSize(32, 32);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    m_runningText = styledLabel(QString(), TextStyle::Callout, ColorRole::Secondary, page);
    m_runningText->setObjectName(QStringLiteral("runningText"));
    column->addWidget(m_runningText, 0, Qt::AlignHCenter);
    QLabel* note = styledLabel(tr("One AI call producing all six fields together so they coordinate keyword "
                                  "strategy."),
                               TextStyle::Caption, ColorRole::Tertiary, page);
    note->setAlignment(Qt::AlignHCenter);
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch(1);
    return page;
}

// Builds the input page: brief, locale, model, note and steer text. The brief box and the
// missing-brief banner are both made here, and renderForm() shows one or the other.
QWidget* GenerateListingSheet::buildForm()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("formState"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* brief = new QVBoxLayout;
    brief->setSpacing(6);
    auto* briefLine = new QHBoxLayout;
    briefLine->addWidget(sectionTitle(tr("APP BRIEF"), page));
    m_recommended = aibadges::capsule(tr("Recommended"), ColorRole::Orange, page);
    m_recommended->setObjectName(QStringLiteral("recommendedBadge"));
    briefLine->addWidget(m_recommended);
    briefLine->addStretch(1);
    brief->addLayout(briefLine);
    auto* briefBox = new TintedPanel({std::nullopt, 1.0, ColorRole::Secondary, 0.18, 8}, page);
    m_briefBox = briefBox;
    auto* briefBoxRow = new QHBoxLayout(briefBox);
    briefBoxRow->setContentsMargins(10, 10, 10, 10);
    m_briefText = styledLabel(QString(), TextStyle::Callout, ColorRole::Primary, briefBox);
    m_briefText->setObjectName(QStringLiteral("briefText"));
    m_briefText->setWordWrap(true);
    // At most six lines of the brief are visible, the rest is cut off: a line spacing of 18 gives
    // 6 × 18 + 2 = 110 pixels.
    m_briefText->setMaximumHeight(QFontMetrics(m_briefText->font()).lineSpacing() * 6 + 2);
    briefBoxRow->addWidget(m_briefText);
    brief->addWidget(briefBox);
    auto* missing = new Banner({ColorRole::Orange, 0.08, ColorRole::Orange, 0.35, 8}, page);
    m_briefMissing = missing;
    m_briefMissing->setObjectName(QStringLiteral("briefMissing"));
    missing->setPadding(QMargins(10, 10, 10, 10), 6);
    missing->setMaxLines(0);  // the program's own advice, shown whole
    missing->setMessage(QString(),
                        tr("Add an app brief on the Overview tab for noticeably better output. Without one, drafts "
                           "fall back to your existing listing — which is usually what you're trying to improve."),
                        ColorRole::Orange);
    brief->addWidget(missing);
    column->addLayout(brief);

    auto* localeRow = new QHBoxLayout;
    QLabel* localeTitle = sectionTitle(tr("LOCALE"), page);
    // The model title below has the same fixed width, so the two pickers start at the same x
    // position.
    localeTitle->setFixedWidth(96);
    localeRow->addWidget(localeTitle);
    m_localePicker = new QComboBox(page);
    m_localePicker->setObjectName(QStringLiteral("localePicker"));
    m_localePicker->setAccessibleName(tr("Locale"));
    m_localePicker->setMaximumWidth(360);
    // activated is sent for the user's choice and not for setCurrentIndex(), so refilling or
    // restoring the picker cannot change the selected locale. The item's data is the locale code;
    // its text is only for display.
    connect(m_localePicker, &QComboBox::activated, this,
            [this](int index) { setSelectedLocale(m_localePicker->itemData(index).toString()); });
    localeRow->addWidget(m_localePicker, 1);
    localeRow->addStretch(1);
    column->addLayout(localeRow);

    auto* modelRow = new QHBoxLayout;
    QLabel* modelTitle = sectionTitle(tr("MODEL"), page);
    modelTitle->setFixedWidth(96);
    modelRow->addWidget(modelTitle);
    m_modelPicker = new ModelPicker(effectiveModel(), tr("Model"), OpenRouterModelStore::shared(), page);
    m_modelPicker->setObjectName(QStringLiteral("draftModelPicker"));
    connect(m_modelPicker, &ModelPicker::selectionChanged, this, &GenerateListingSheet::setModel);
    modelRow->addWidget(m_modelPicker);
    m_resetModel = new QPushButton(symbols::icon(QStringLiteral("arrow.uturn.backward"), ColorRole::Accent),
                                   tr("Reset to default"), page);
    m_resetModel->setObjectName(QStringLiteral("resetModelButton"));
    m_resetModel->setFlat(true);
    m_resetModel->setFont(textstyle::font(TextStyle::Caption));
    connect(m_resetModel, &QPushButton::clicked, this, [this] { setModel(QString()); });
    modelRow->addWidget(m_resetModel);
    modelRow->addStretch(1);
    column->addLayout(modelRow);

    m_formNote = orangeNote(page);
    m_formNote->setObjectName(QStringLiteral("formNote"));
    column->addWidget(m_formNote);

    auto* steer = new QVBoxLayout;
    steer->setSpacing(6);
    auto* steerLine = new QHBoxLayout;
    steerLine->addWidget(sectionTitle(tr("STEER (OPTIONAL)"), page));
    steerLine->addStretch(1);
    m_steerCount = styledLabel(QString(), TextStyle::Caption2, ColorRole::Tertiary, page);
    m_steerCount->setObjectName(QStringLiteral("steerCount"));
    m_steerCount->setFont(textstyle::monospaced(TextStyle::Caption2));
    steerLine->addWidget(m_steerCount);
    steer->addLayout(steerLine);
    m_steer = new PlainTextField(page);
    m_steer->setObjectName(QStringLiteral("steerEditor"));
    m_steer->setAccessibleName(tr("Steer (optional)"));
    m_steer->setFont(textstyle::font(TextStyle::Callout));
    m_steer->setMinimumHeight(64);
    m_steer->setMaximumHeight(120);
    // Nothing else on the sheet depends on the steer text, so typing updates the counter alone and
    // does not go through render(). run() trims the text again before sending it.
    connect(m_steer, &QPlainTextEdit::textChanged, this, [this] {
        m_perRunBrief = m_steer->toPlainText();
        // A direction in which nothing reads is none, and is not sent.
        m_steerCount->setText(
            tr("%1 chars").arg(text::isBlank(m_perRunBrief) ? 0 : text::graphemeCount(m_perRunBrief)));
    });
    steer->addWidget(m_steer);
    QLabel* hint = styledLabel(tr("Optional one-shot direction for this run — e.g. \"emphasise the offline-first "
                                  "angle\" or \"draft for the holiday push.\" The persistent brief still applies."),
                               TextStyle::Caption2, ColorRole::Tertiary, page);
    hint->setWordWrap(true);
    steer->addWidget(hint);
    column->addLayout(steer);
    // An untouched editor sends no textChanged, so the first count is written by hand.
    m_steerCount->setText(tr("%1 chars").arg(0));
    return page;
}

QWidget* GenerateListingSheet::buildFooter()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 16, 16, 16);
    m_discard = new QPushButton(tr("Discard draft"), footer);
    m_discard->setObjectName(QStringLiteral("discardDraftButton"));
    m_discard->setFlat(true);
    QPalette red = m_discard->palette();
    red.setColor(QPalette::ButtonText, colors::color(ColorRole::Red));
    m_discard->setPalette(red);
    connect(m_discard, &QPushButton::clicked, this, &GenerateListingSheet::discardDraft);
    row->addWidget(m_discard);
    row->addStretch(1);
    m_cancel = new QPushButton(tr("Cancel"), footer);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(m_cancel);
    m_primary = new QPushButton(footer);
    m_primary->setObjectName(QStringLiteral("primaryButton"));
    SheetPresenter::markDefault(m_primary);
    // One button does two jobs: without a draft it generates, with one it applies. renderFooter()
    // decides by the same m_draft, so the label and the action stay in step.
    connect(m_primary, &QPushButton::clicked, this, [this] {
        if (!m_draft) {
            generate();
            return;
        }
        // The sheet stays open when nothing could be written, so the reason is seen.
        if (applyCheckedFields())
            accept();
    });
    row->addWidget(m_primary);
    return footer;
}

// Lists the app's locales in the order the draft rules give. The selection is not restored here,
// so a caller has to follow up with render().
void GenerateListingSheet::fillLocalePicker()
{
    // Clearing and refilling moves the current index several times; listeners should not see those
    // steps.
    const QSignalBlocker quiet(m_localePicker);
    m_localePicker->clear();
    for (const QString& code : draftsheet::pickerOrder(m_app)) {
        const QString name = localenames::englishName(code);
        // renderForm() searches the code stored as item data to find the selected entry again, so
        // the name and the "primary" mark can change freely.
        m_localePicker->addItem(code == m_app.primaryLocale() ? tr("%1 · primary").arg(name) : name, code);
    }
}

// Redraws the whole sheet from its members. It starts nothing and changes none of the run's state,
// so it can be called after any change, in any state.
void GenerateListingSheet::render()
{
    const QString model = effectiveModel();
    const bool overridden = isModelOverridden();
    m_modelLine->setText(tr("%1 · uses your app brief as primary context").arg(model));
    m_modelLine->setToolTip(tr("Model used for this generation. Change it with the picker below the locale row, or "
                               "update the global default in Settings → AI. \"%1\" is the OpenRouter id — "
                               "provider/model. Drafts are seeded with your app brief (Overview tab), the existing "
                               "listing for the picked locale, and any per-run focus you add below.")
                                .arg(model));
    m_modelLine->setAccessibleName(overridden ? tr("AI model: %1. Uses your app brief as primary context. Per-run "
                                                   "override active.")
                                                    .arg(model)
                                              : tr("AI model: %1. Uses your app brief as primary context.").arg(model));
    m_overrideBadge->setVisible(overridden);

    // The four conditions exclude each other and leave no case out: a missing key comes first,
    // then a run, then a draft, and the form is what remains. During a regeneration m_draft stays
    // set, so the old draft is only hidden.
    m_noKey->setVisible(!m_hasOpenRouterKey);
    m_runningPage->setVisible(m_hasOpenRouterKey && m_running);
    m_review->setVisible(m_hasOpenRouterKey && !m_running && m_draft);
    m_form->setVisible(m_hasOpenRouterKey && !m_running && !m_draft);
    m_runningText->setText(tr("Drafting full listing for %1…").arg(localenames::englishName(m_selectedLocale)));
    // The form and the review are filled even while hidden, so each is up to date the moment its
    // page is shown.
    renderForm();
    renderReview();
    // run() clears the message when it starts, so an error stays readable until the next attempt.
    m_errorBox->setVisible(m_errorMessage.has_value());
    m_errorText->setText(m_errorMessage.value_or(QString()));
    renderFooter();
}

void GenerateListingSheet::renderForm()
{
    // A brief of blanks alone counts as missing and brings up the advice instead of an empty box.
    const QString brief = text::trimWhitespace(m_app.appBrief());
    m_recommended->setVisible(brief.isEmpty());
    m_briefBox->setVisible(!brief.isEmpty());
    m_briefMissing->setVisible(brief.isEmpty());
    m_briefText->setText(brief);

    // findData() gives -1 when the selected locale is no longer listed, and the picker then shows
    // no entry instead of a wrong one.
    const int index = m_localePicker->findData(m_selectedLocale);
    if (index != m_localePicker->currentIndex()) {
        const QSignalBlocker quiet(m_localePicker);
        m_localePicker->setCurrentIndex(index);
    }
    // The two differ after a reset, or when the default changes in Settings while nothing is
    // overridden.
    if (m_modelPicker->selection() != effectiveModel()) {
        // Without the blocker, selectionChanged would reach setModel(), which would record the
        // default as the user's own choice and enter render() again from within.
        const QSignalBlocker quiet(m_modelPicker);
        m_modelPicker->setSelection(effectiveModel());
    }
    m_resetModel->setVisible(isModelOverridden());
    m_resetModel->setToolTip(tr("Reset to your default model from Settings → AI: %1.").arg(defaultModel()));

    const Localization* current = currentLocalization();
    // The note needs a record that exists and holds some text; a locale without a record has
    // nothing to replace.
    m_formNote->setVisible(current && draftsheet::hasAnyContent(*current));
    m_formNote->setText(tr("%1 already has metadata. Generating would propose new values for every field — you'll "
                           "get to review and uncheck any field you want to keep before anything is written.")
                            .arg(localenames::englishName(m_selectedLocale)));
}

void GenerateListingSheet::renderReview()
{
    const Localization* current = currentLocalization();
    // The same test as for the form's note, made again here because the locale's texts can change
    // while the draft is being read.
    m_reviewNote->setVisible(current && draftsheet::hasAnyContent(*current));
    m_review->render(m_draftLocale, m_draft, m_apply);
}

// Dresses the primary button for its current job. The draft case returns early, so the lines after
// it deal only with generating.
void GenerateListingSheet::renderFooter()
{
    m_discard->setVisible(m_draft.has_value());
    if (m_draft) {
        const int count = applyCount();
        m_primary->setIcon(symbols::icon(QStringLiteral("checkmark.circle.fill"), ColorRole::Accent));
        m_primary->setText(tr("Apply %1").arg(text::countedNoun(count, tr("field"), tr("fields"))));
        // Applying needs at least one ticked field and a locale that still exists. The tooltip
        // explains the second case, since a locale can vanish while its draft is on screen.
        m_primary->setEnabled(count > 0 && currentLocalization());
        m_primary->setToolTip(currentLocalization()
                                  ? tr("Write the checked fields to %1 and mark them as unpushed.")
                                        .arg(localenames::englishName(m_selectedLocale))
                                  : tr("Selected locale isn't available."));
        return;
    }
    m_primary->setIcon(m_running ? QIcon() : symbols::icon(QStringLiteral("sparkles"), ColorRole::Accent));
    m_primary->setText(m_running ? tr("Generating…") : tr("Generate"));
    // A sheet without a locale or a key cannot start a run. generate() tests the run and the
    // locale again, because the review's Regenerate calls it directly.
    m_primary->setEnabled(!m_running && m_hasOpenRouterKey && !m_selectedLocale.isEmpty());
    m_primary->setToolTip(QString());
}

void GenerateListingSheet::generate()
{
    if (m_running || !service() || m_selectedLocale.isEmpty())
        return;
    // The task runs on by itself after its returned object is dropped; the result comes back
    // through run()'s own render().
    run();
}

// One drafting run. It moves the focus away, shows the running page, waits for the service and
// then stores either the draft or the error. Everything after the await has to allow for a sheet
// that was closed or destroyed meanwhile.
QCoro::Task<> GenerateListingSheet::run()
{
    // This copy keeps the service alive through the await, even if the sheet and its holder are
    // destroyed.
    const std::shared_ptr<AIService> service = m_holder->sharedService();
    // After the await this is tested before m_closed: the flag is a member and may be read only if
    // the sheet still exists.
    const QPointer<GenerateListingSheet> self(this);
    // Generate goes off for the run, and the form or the draft with it; Qt would hand their focus on round the
    // sheet, as if by Tab, and the keyboard would then be kept in the page for the first control to show there
    // (Regenerate, with Apply drawn as the default). Cancel, beside Generate, is what stops the run: the focus moves
    // there before the rest goes, and once the draft or the error is in, it is back on the primary button.
    const QWidget* focused = focusWidget();
    // Only a focus that sits on something about to be disabled or hidden is moved. If it is on
    // Close in the header, for instance, it stays there.
    const bool focusWent = focused
        && (focused == m_primary || m_form->isAncestorOf(focused) || m_review->isAncestorOf(focused)
            || m_errorBox->isAncestorOf(focused));
    if (focusWent)
        m_cancel->setFocus(Qt::OtherFocusReason);
    m_errorMessage.reset();
    m_running = true;
    render();
    // The inputs are held in the coroutine's frame, so the run keeps the values it started with
    // even if the members change during the await.
    const QString steer = text::trimWhitespace(m_perRunBrief);
    const QString model = effectiveModel();
    const QString locale = m_selectedLocale;
    // Each run gets a token of its own, and the member refers to the latest one, which is what
    // done() and the destructor cancel.
    m_runCancel = std::make_shared<http::CancelToken>();
    std::optional<ListingDraft> draft = co_await service->draftListing(&m_app, locale, steer, model, m_runCancel);
    // A closed sheet's run is over: its draft is nobody's to apply.
    if (!self || m_closed)
        co_return;
    m_running = false;
    // A failed regeneration leaves m_draft alone, so the earlier draft comes back with the error
    // below it. A run that ends with neither a draft nor an error phase shows no message.
    if (draft) {
        m_draft = draftsheet::shownDraft(std::move(*draft));
        m_draftLocale = m_selectedLocale;
        // The ticks start over with each draft, so a field unticked in an earlier one can be
        // ticked again here.
        for (const AIField field : aifield::allCases())
            m_apply.insert(field, draftsheet::startsTicked(*m_draft, field));
    } else if (const auto* error = std::get_if<AIService::Error>(&service->phase())) {
        m_errorMessage = error->text;
    }
    render();
    // The focus goes back only if it is still on Cancel, so a user who has moved on is not
    // interrupted. This has to follow render(), which enables the primary button; a disabled one
    // cannot take the focus.
    if (focusWent && focusWidget() == m_cancel && m_primary->isEnabled())
        m_primary->setFocus(Qt::OtherFocusReason);
}

// Hands the ticked fields of the draft to the service. False means nothing was applied, and the
// caller then keeps the sheet open with the message set here.
bool GenerateListingSheet::applyCheckedFields()
{
    Localization* localization = currentLocalization();
    // The button is disabled when the locale is missing, but the record is looked up again at the
    // moment of writing, because it can go after the last render.
    if (!localization || !m_draft || !service()) {
        m_errorMessage = tr("Locale not found — it may have been removed.");
        diag::log(QStringLiteral("GenerateListingSheet"),
                  QStringLiteral("nothing applied: locale %1 is no longer in the app").arg(m_selectedLocale));
        render();
        return false;
    }
    QSet<AIField> fields;
    for (const AIField field : aifield::allCases()) {
        if (isTicked(field))
            fields.insert(field);
    }
    // nullopt stands for the default model, so the service is given a model id only when this
    // sheet overrides it.
    const std::optional<QString> overridden = isModelOverridden() ? std::optional(effectiveModel()) : std::nullopt;
    service()->applyListingDraft(*m_draft, m_app, *localization, fields, overridden);
    return true;
}

// Returns to the form. The locale, the model and the steer text are left as they were, so the user
// can adjust them and generate again; nothing has been written to the localization.
void GenerateListingSheet::discardDraft()
{
    m_draft.reset();
    for (const AIField field : aifield::allCases())
        m_apply.insert(field, true);
    render();
}

void GenerateListingSheet::openCredentialsSettings()
{
    // The sheet stays open behind the settings and hears of a new key through the credentials
    // notification.
    opensettings::openOn(SettingsTab::credentials);
}
