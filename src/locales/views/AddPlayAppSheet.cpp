/*
 * Collects a package name, a display name and a primary locale and hands them to a shared
 * AddPlayAppFlow, which does the adding. The flow reports back by signals: changed redraws the
 * sheet and created accepts it. render() is the single place where field states, hints, errors and
 * the Add button are worked out, from the flow, the typed texts and whether a service account
 * exists. A run is bracketed by m_work->begin() and end(), and reject() asks m_work before
 * closing.
 */
#include "locales/views/AddPlayAppSheet.h"

#include "locales/AddPlayAppFlow.h"
#include "nav/Notifications.h"
#include "platform/system/WorkStop.h"
#include "settings/CredentialLinks.h"
#include "settings/views/CredentialFormParts.h"
#include "settings/views/PlaySetupGuideView.h"
#include "ui/content/SheetPresenter.h"
#include "ui/content/SheetWork.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/Tint.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using credentialparts::caption;

// The catalogue and flow are stored first because buildForm() already fills the locale picker from
// the catalogue, and the closing render() needs the flow and the widgets of all three build
// methods.
AddPlayAppSheet::AddPlayAppSheet(std::shared_ptr<AddPlayAppFlow> flow, QList<addplayapp::CatalogueLocale> catalogue,
                                 QWidget* parent)
    : QDialog(parent)
    , m_flow(std::move(flow))
    , m_catalogue(std::move(catalogue))
{
    setObjectName(QStringLiteral("addPlayAppSheet"));
    setWindowTitle(tr("Add a Google Play app"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(520, 360);

    auto* title = new QLabel(tr("Add a Google Play app"), this);
    QFont titleFont = textstyle::font(TextStyle::Title2);
    titleFont.setBold(true);
    title->setFont(titleFont);
    m_errorLabel = new ErrorLine(QStringLiteral("xmark.octagon.fill"), ColorRole::Red, TextStyle::Caption, this);
    m_errorLabel->setObjectName(QStringLiteral("addPlayAppErrorLabel"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    column->addWidget(title);
    column->addWidget(caption(tr("Paste the package name from Google Play Console. We'll verify your service-account "
                                 "has Publisher access, then pull existing listings."),
                              TextStyle::Callout, ColorRole::Secondary, this));
    column->addWidget(buildWarning());
    column->addWidget(buildForm());
    column->addWidget(m_errorLabel);
    column->addStretch(1);
    column->addWidget(buildButtons());

    connect(m_flow.get(), &AddPlayAppFlow::changed, this, &AddPlayAppSheet::render);
    connect(m_flow.get(), &AddPlayAppFlow::created, this, &QDialog::accept);
    // The account can be connected while this sheet is open; drawing again then hides the warning
    // and enables the fields without reopening.
    Notifications::center().observe(notify::credentialsDidUpdate, this, [this](const QVariant&) { render(); });
    render();
}

AddPlayAppSheet::~AddPlayAppSheet() = default;

PlaySetupGuideView* AddPlayAppSheet::setupGuide() const
{
    return m_setupGuide;
}

// The banner is built once and stays in the layout; render() shows it only while there is no
// service account.
QWidget* AddPlayAppSheet::buildWarning()
{
    auto* warning = new Banner({ColorRole::Orange, 0.08, ColorRole::Orange, 0.30, 8}, this);
    m_warning = warning;
    m_warning->setObjectName(QStringLiteral("noServiceAccountWarning"));
    warning->setPadding(QMargins(12, 12, 12, 12), 8);
    warning->setSymbolStyle(TextStyle::Callout);
    warning->setTextStyle(TextStyle::Callout);
    warning->setMessage(QStringLiteral("exclamationmark.triangle.fill"),
                        tr("Connect a Google Play service account in Settings first."), ColorRole::Orange);
    auto* settings = new QPushButton(tr("Open Settings → Credentials"), m_warning);
    settings->setObjectName(QStringLiteral("openCredentialsButton"));
    tint::prominent(settings, QStringLiteral("gearshape"));
    auto* guide = new QPushButton(tr("How to set up"), m_warning);
    guide->setObjectName(QStringLiteral("setupGuideButton"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(settings);
    buttons->addWidget(guide);
    buttons->addStretch(1);
    warning->addDetail(buttons);
    // The request goes out before the sheet starts to close, so its receiver is told even if
    // reject() then finds that m_work will not let the sheet go.
    connect(settings, &QPushButton::clicked, this, [this] {
        emit credentialSettingsRequested();
        reject();
    });
    connect(guide, &QPushButton::clicked, this, &AddPlayAppSheet::openSetupGuide);
    return m_warning;
}

// Each text field shares a cell with its hint, so the message stands right under the field it
// concerns.
QWidget* AddPlayAppSheet::buildForm()
{
    auto* form = new QWidget(this);
    m_packageField = new QLineEdit(form);
    m_packageField->setObjectName(QStringLiteral("packageNameField"));
    m_packageField->setPlaceholderText(QStringLiteral("com.example.myapp"));
    m_packageField->setAccessibleName(tr("Package name"));
    // These hints only steer on-screen keyboards and input methods. They restrict nothing, so
    // render() still checks the name itself.
    m_packageField->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhPreferLowercase);
    m_packageHint = new ErrorLine(QString(), ColorRole::Red, TextStyle::Caption, form);
    m_packageHint->setObjectName(QStringLiteral("packageNameHint"));
    // It hides and shows again at each dot of a name being typed: said once for what it says.
    accessibility::sayWhen(*m_packageHint, accessibility::Say::newWords);
    auto* find = credentialparts::linkButton(
        tr("Find it in Play Console → All apps"), credentiallinks::playConsoleApps(),
        tr("Opens Play Console where each app's package name is shown next to its title."), TextStyle::Caption2, form);
    find->setObjectName(QStringLiteral("findPackageLink"));
    auto* packageCell = new QVBoxLayout;
    packageCell->setSpacing(2);
    packageCell->addWidget(m_packageField);
    packageCell->addWidget(m_packageHint);
    packageCell->addWidget(find, 0, Qt::AlignLeft);

    m_displayNameField = new QLineEdit(form);
    m_displayNameField->setObjectName(QStringLiteral("displayNameField"));
    m_displayNameField->setPlaceholderText(tr("Optional — shows in the sidebar"));
    m_displayNameHint = new ErrorLine(QString(), ColorRole::Red, TextStyle::Caption, form);
    m_displayNameHint->setObjectName(QStringLiteral("displayNameHint"));
    accessibility::sayWhen(*m_displayNameHint, accessibility::Say::newWords);
    auto* displayNameCell = new QVBoxLayout;
    displayNameCell->setSpacing(2);
    displayNameCell->addWidget(m_displayNameField);
    displayNameCell->addWidget(m_displayNameHint);
    m_localePicker = new QComboBox(form);
    m_localePicker->setObjectName(QStringLiteral("primaryLocalePicker"));
    m_localePicker->setMaximumWidth(280);
    m_localePicker->setToolTip(tr("The default locale for this Play listing. Quorvix uses it to fall back when a "
                                  "translation is missing and as the source for AI translations."));
    // Filled before the signals are connected, with m_primaryLocale as it stands at construction.
    fillLocales();

    auto* layout = new QFormLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(tr("Package name"), packageCell);
    layout->addRow(tr("Display name"), displayNameCell);
    layout->addRow(tr("Primary locale"), m_localePicker);
    // From here on a text change runs render(), which also uses the Add button made later in
    // buildButtons(). Text must therefore not be set on these fields while the sheet is still
    // being built.
    connect(m_packageField, &QLineEdit::textChanged, this, &AddPlayAppSheet::render);
    connect(m_displayNameField, &QLineEdit::textChanged, this, &AddPlayAppSheet::render);
    // activated fires for a user's choice only, not for changes made in code, so the refill below
    // cannot call this again.
    connect(m_localePicker, &QComboBox::activated, this, [this](int index) {
        // The code is taken from the item before fillLocales() clears the list. The refill is
        // needed because the choices offered depend on the chosen locale.
        m_primaryLocale = m_localePicker->itemData(index).toString();
        fillLocales();
    });
    return form;
}

QWidget* AddPlayAppSheet::buildButtons()
{
    auto* row = new QWidget(this);
    auto* cancel = new QPushButton(tr("Cancel"), row);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_addButton = new QPushButton(row);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    SheetPresenter::markDefault(m_addButton);
    tint::prominent(m_addButton);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(cancel);
    layout->addWidget(m_addButton);
    m_work = new SheetWork(*this, cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // canAdd() is asked again at the click with the texts of that moment, the same test render()
    // uses to enable the button. The task add() returns is dropped and runs on by itself.
    connect(m_addButton, &QPushButton::clicked, this, [this] {
        if (m_flow->canAdd(input()))
            add();
    });
    return row;
}

// Runs the flow with a copy of the input, so typing during the run does not alter what is added.
// The flow's created signal can close the sheet before the await returns, hence the QPointer test
// ahead of m_work->end().
QCoro::Task<> AddPlayAppSheet::add()
{
    const QPointer<AddPlayAppSheet> self(this);
    // Named, not temporaries in the co_await: g++ 12 has destroyed such temporaries twice.
    const std::shared_ptr<WorkStop> stop = m_work->begin();
    // The local shared_ptr keeps the flow alive across the await even if the sheet that owns
    // m_flow is deleted.
    const std::shared_ptr<AddPlayAppFlow> flow = m_flow;
    AddPlayAppInput typed = input();
    co_await flow->addApp(std::move(typed), stop);
    if (self)
        m_work->end();
}

// Cancel, Escape, the window's close button and the settings button all come through here; when
// m_work refuses, the sheet stays.
void AddPlayAppSheet::reject()
{
    if (m_work->mayClose())
        QDialog::reject();
}

// Hands over the texts exactly as typed, spaces included. The locale comes from m_primaryLocale,
// not from the picker's current item.
AddPlayAppInput AddPlayAppSheet::input() const
{
    return {m_packageField->text(), m_displayNameField->text(), m_primaryLocale};
}

// Rebuilds the whole list around m_primaryLocale, which must be set before the call.
void AddPlayAppSheet::fillLocales()
{
    // Keeps listeners from seeing the emptied list and the passing selections while items are
    // added.
    const QSignalBlocker blocker(m_localePicker);
    m_localePicker->clear();
    for (const addplayapp::LocaleChoice& choice : addplayapp::localeChoices(m_primaryLocale, m_catalogue))
        m_localePicker->addItem(choice.label, choice.code);
    // findData() gives -1 for a code that is not in the list, and the picker then shows no
    // selection.
    m_localePicker->setCurrentIndex(m_localePicker->findData(m_primaryLocale));
}

// A guide already open is left as it is, so repeated presses do not stack several of them.
void AddPlayAppSheet::openSetupGuide()
{
    if (m_setupGuide)
        return;
    m_setupGuide = new PlaySetupGuideView(this);
    SheetPresenter::of(this).present(m_setupGuide);
}

void AddPlayAppSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The account may have been added or removed while the sheet was hidden, so the state from
    // construction is not relied on.
    render();
}

// Runs at each keystroke as well as on signals, so it only reads state and sets widget properties.
// It must not set a field's text, which would call it again through textChanged.
void AddPlayAppSheet::render()
{
    const bool account = AddPlayAppFlow::hasServiceAccount();
    m_warning->setVisible(!account);
    // The casts give the braced list one element type; three different widget pointers would not
    // deduce to a common one.
    for (QWidget* field : {static_cast<QWidget*>(m_packageField), static_cast<QWidget*>(m_displayNameField),
                           static_cast<QWidget*>(m_localePicker)})
        field->setEnabled(account);
    m_packageField->setToolTip(account
                                   ? tr("Paste the package name from Google Play Console — e.g. com.acme.recipes.")
                                   : tr("Configure a Google Play service account in Settings → Credentials before "
                                        "adding an app."));
    // The name is trimmed before it is judged, so " com.acme.recipes " pasted with its spaces is
    // checked as "com.acme.recipes". No value means no problem, and the hint is hidden and
    // emptied.
    const std::optional<QString> problem = addplayapp::packageNameProblem(input().trimmed().packageName);
    m_packageHint->setVisible(problem.has_value());
    m_packageHint->setText(problem.value_or(QString()));
    const std::optional<QString> nameProblem = addplayapp::displayNameProblem(m_displayNameField->text());
    m_displayNameHint->setVisible(nameProblem.has_value());
    m_displayNameHint->setText(nameProblem.value_or(QString()));
    // The flow's own error is separate from the two hints above: those judge the typed text, this
    // one tells what the flow has reported.
    const std::optional<QString>& error = m_flow->error();
    m_errorLabel->setVisible(error.has_value());
    m_errorLabel->setText(error.value_or(QString()));
    m_addButton->setText(m_flow->isWorking() ? tr("Adding…") : tr("Add"));
    m_addButton->setEnabled(m_flow->canAdd(input()));
}
