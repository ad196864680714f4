/*
 * Draws the bar from the service's state, the shared BulkLocalizeRuns and the app's records.
 * Changes in each of them lead to the same refresh(), which reads everything anew, so no label or
 * button has to be updated step by step. Clicks go the other way: start() checks whether a run may
 * begin and perhaps asks, runNow() hands the app to the service, and progress and outcome come
 * back through the service's stateChanged. The key is the exception: its owner reports it through
 * setHasKey().
 */
#include "markets/views/BulkLocalizeBar.h"

#include "editor/LocaleHealth.h"
#include "markets/BulkLocalize.h"
#include "markets/BulkLocalizeRuns.h"
#include "markets/BulkLocalizeService.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/prefs/PrefKeys.h"
#include "settings/SettingsTab.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// The app is kept as a reference, so the record object must outlive the bar. A record that is
// merely marked deleted is handled in refresh(). The service is shared, so the bar going away does
// not by itself end a run.
BulkLocalizeBar::BulkLocalizeBar(AppRecord& app, std::shared_ptr<BulkLocalizeService> service, bool hasKey,
                                 QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_service(std::move(service))
    , m_hasKey(hasKey)
    , m_status(new QLabel(this))
    , m_result(new QLabel(this))
    , m_spinner(new BusySpinner(this))
    , m_connect(new QPushButton(symbols::icon(QStringLiteral("sparkles"), ColorRole::Purple),
                                BulkLocalizeText::connectTitle(), this))
    , m_translate(new QPushButton(this))
    , m_stop(new QPushButton(BulkLocalizeText::stopTitle(), this))
{
    setObjectName(QStringLiteral("bulkLocalizeBar"));
    // A plain QWidget does not paint its palette's window colour unless this is on; without it the
    // wash set below would not show.
    setAutoFillBackground(true);
    QPalette barPalette = palette();
    QColor wash = colors::color(ColorRole::Purple, barPalette);
    // Six percent opacity lets the window behind show through, so the purple remains a tint in
    // light and dark palettes alike.
    wash.setAlphaF(0.06);
    barPalette.setColor(QPalette::Window, wash);
    setPalette(barPalette);

    auto* title = new QLabel(BulkLocalizeText::title(), this);
    QFont titleFont = textstyle::font(TextStyle::Callout);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    m_status->setObjectName(QStringLiteral("bulkStatusLabel"));
    m_status->setWordWrap(true);
    m_status->setFont(textstyle::font(TextStyle::Caption));
    tint::text(m_status, ColorRole::Secondary);
    m_result->setObjectName(QStringLiteral("bulkResultLabel"));
    // The result is text made at run time. As plain text, a "<" or "&" in it is shown as it stands
    // and not read as markup.
    m_result->setTextFormat(Qt::PlainText);
    m_result->setWordWrap(true);
    // A long outcome wraps within this width and does not take the room of the status column,
    // which gets the spare space of the row.
    m_result->setMaximumWidth(240);
    m_result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_result->setFont(textstyle::font(TextStyle::Caption));
    m_connect->setObjectName(QStringLiteral("connectAIButton"));
    m_connect->setToolTip(BulkLocalizeText::connectToolTip());
    m_translate->setObjectName(QStringLiteral("translateEmptyButton"));
    tint::prominent(m_translate, QStringLiteral("sparkles"));
    m_stop->setObjectName(QStringLiteral("stopBulkButton"));
    m_stop->setToolTip(BulkLocalizeText::stopToolTip());

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(title);
    column->addWidget(m_status);
    column->setAlignment(Qt::AlignVCenter);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);
    row->addWidget(new SymbolLabel(QStringLiteral("wand.and.stars"), ColorRole::Purple, TextStyle::Body, this));
    row->addLayout(column, 1);
    row->addSpacing(8);
    row->addWidget(m_result);
    row->addWidget(m_spinner);
    row->addWidget(m_connect);
    row->addWidget(m_translate);
    row->addWidget(m_stop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(row);
    layout->addWidget(horizontalDivider(this));

    // The tab is stored before the signal goes out, so settings opened in answer to the signal
    // already find the credentials tab chosen.
    connect(m_connect, &QPushButton::clicked, this, [this] {
        prefs().set(pref::SettingsSelectedTab, settingstab::rawValue(SettingsTab::credentials));
        emit connectRequested();
    });
    connect(m_translate, &QPushButton::clicked, this, &BulkLocalizeBar::start);
    connect(m_stop, &QPushButton::clicked, this, [this] { m_service->stop(); });
    connect(m_service.get(), &BulkLocalizeService::stateChanged, this, &BulkLocalizeBar::refresh);
    // The service reports only its own run. This second signal tells the bar about runs started
    // elsewhere, which isRunning() counts too when they work on this app.
    connect(&BulkLocalizeRuns::instance(), &BulkLocalizeRuns::changed, this, &BulkLocalizeBar::refresh);
    // The targets follow every edit of a translatable text; the texts follow the app's primary locale and store.
    auto* locales = new RecordWatch(app, Localization::kType, LocaleHealth::watchedFields(Storefront::appStore)
                                        | fieldsOf<Localization>({"locale"}),
                                    this);
    connect(locales, &RecordWatch::changed, this, &BulkLocalizeBar::refresh);
    auto* own = new RecordWatch(app, fieldsOf<AppRecord>({"primaryLocale", "storefrontRaw"}), this);
    connect(own, &RecordWatch::changed, this, &BulkLocalizeBar::refresh);
    // The status, the translate button's text and what is visible have not been set up to here, so
    // the first refresh has to come after all widgets exist.
    refresh();
}

BulkLocalizeBar::~BulkLocalizeBar() = default;

// Null when no question is open, and again once the box has been destroyed, since the pointer
// behind it is a QPointer.
QMessageBox* BulkLocalizeBar::confirmation() const
{
    return m_confirmation;
}

void BulkLocalizeBar::setHasKey(bool hasKey)
{
    if (hasKey == m_hasKey)
        return;
    m_hasKey = hasKey;
    refresh();
}

// True for a run of this bar's service or for any registered run on the same app. That keeps two
// windows from translating the same app at once; stopping is a separate matter and looks at the
// service's state alone.
bool BulkLocalizeBar::isRunning() const
{
    return m_service->state().running || BulkLocalizeRuns::instance().isRunning(m_app);
}

// Checks the conditions again although the button is disabled when they fail, because the method
// is public and can be called without a click.
void BulkLocalizeBar::start()
{
    if (!bulklocalize::canStart(m_app, m_hasKey, isRunning()))
        return;
    // Counted at the moment of the click. The same number decides whether to ask and appears in
    // the question, so the two agree.
    const int targets = int(bulklocalize::targets(m_app).size());
    if (targets < bulklocalize::kConfirmThreshold) {
        runNow();
        return;
    }
    // One question at a time: while the box exists, another call leaves it as it is.
    if (m_confirmation)
        return;
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("bulkConfirmDialog"));
    box->setIcon(QMessageBox::Question);
    box->setText(BulkLocalizeText::confirmTitle(targets));
    box->setInformativeText(BulkLocalizeText::confirmMessage(m_app.primaryLocale()));
    QPushButton* confirm = box->addButton(BulkLocalizeText::confirmAction(targets), QMessageBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("confirmBulkButton"));
    box->addButton(QMessageBox::Cancel);
    SheetPresenter::markDefault(confirm);
    // Only the confirming button leads to a run. Cancel needs no connection, as closing the box
    // without that click starts nothing.
    connect(confirm, &QPushButton::clicked, this, &BulkLocalizeBar::runNow);
    m_confirmation = box;
    SheetPresenter::of(this).present(box);
}

void BulkLocalizeBar::runNow()
{
    // Runs on by itself, also when the bar goes: the service keeps itself alive and writes as answers arrive.
    m_service->run(&m_app);
}

// Safe to call at any time and as often as signals arrive: it sets every changing part from the
// current state and relies on nothing from the call before.
void BulkLocalizeBar::refresh()
{
    // Signals from the service or from other runs can still arrive after the app was deleted; its
    // fields and locales must not be read then.
    if (m_app.isDeleted())
        return;
    const BulkLocalizeService::State& state = m_service->state();
    const bool running = isRunning();
    // Counted once and passed on to the status line, the button's state and its tooltip, so all
    // three speak of the same number.
    const qsizetype targets = bulklocalize::targets(m_app).size();
    m_status->setText(BulkLocalizeText::statusLine(m_app, m_hasKey, targets));

    m_result->setVisible(state.result.has_value());
    m_result->setText(state.result.value_or(QString()));
    m_result->setToolTip(plainToolTip(BulkLocalizeText::failureDetails(state.failures)));
    // Failure outranks warning. With both flags set the text is red, and the properties below read
    // isFailure true and isWarning false, so the two are never true together.
    tint::text(m_result, state.resultIsFailure ? ColorRole::Red
                         : state.resultIsWarning ? ColorRole::Orange
                                                 : ColorRole::Green);
    m_result->setProperty("isFailure", state.resultIsFailure);
    m_result->setProperty("isWarning", state.resultIsWarning && !state.resultIsFailure);

    // Connect and translate share one place, and exactly one of them is shown. The spinner belongs
    // to translate and is hidden along with it, even during a run.
    const bool connectInstead = bulklocalize::offersConnect(m_app, m_hasKey);
    m_connect->setVisible(connectInstead);
    m_translate->setVisible(!connectInstead);
    m_spinner->setVisible(!connectInstead && running);
    // During a run the button serves as the progress display. Until the service has reported a
    // first step there is no progress text, and the starting text fills the gap.
    m_translate->setText(running ? state.progress.value_or(BulkLocalizeText::startingProgress())
                                 : BulkLocalizeText::buttonTitle());
    m_translate->setEnabled(bulklocalize::canStart(m_app, m_hasKey, running, targets));
    m_translate->setToolTip(BulkLocalizeText::buttonToolTip(m_app, running, targets));
    // Only this bar's own run can be stopped here; a run of another window shows as running without it.
    m_stop->setVisible(state.running);
    // A stop takes effect after the locale under way, so the button stays visible in the meantime,
    // disabled and with its stopping title, until the run itself has ended.
    m_stop->setEnabled(!state.stopping);
    m_stop->setText(state.stopping ? BulkLocalizeText::stoppingTitle() : BulkLocalizeText::stopTitle());
}
