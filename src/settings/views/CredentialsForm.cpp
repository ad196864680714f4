/*
 * Stacks the App Store Connect, OpenRouter and Play sections in one form over a
 * CredentialsController, which holds their state. Showing the form loads the saved credentials,
 * and the controller's store focus decides whether the App Store Connect and Play sections are
 * visible. The form also gives the controller its services: a replaceable file picker and a
 * notification for changed credentials.
 */
#include "settings/views/CredentialsForm.h"

#include "nav/Notifications.h"
#include "settings/views/AscCredentialsBox.h"
#include "settings/views/KeyFileDialog.h"
#include "settings/views/OpenRouterKeyBox.h"
#include "settings/views/PlayAccountBox.h"
#include "settings/views/PlaySetupGuideView.h"
#include "settings/AscCredentialsSection.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The service keeps the shared holder, not the picker inside it, and looks the picker up at each
// call. A picker set later through setFilePicker() is therefore used without rebuilding the
// controller.
CredentialServices formServices(const std::shared_ptr<CredentialServices::FilePicker>& picker)
{
    CredentialServices services;
    services.pickFile = [picker](KeyFileKind kind) { return (*picker)(kind); };
    services.announceCredentialsChanged = [] { Notifications::center().post(notify::credentialsDidUpdate); };
    return services;
}

} // namespace

// formServices() copies m_picker while m_controller is being built, so the class has to declare
// m_picker first: members are initialized in the order of their declaration, not of this list.
CredentialsForm::CredentialsForm(Options options, QWidget* parent)
    : QWidget(parent)
    , m_picker(std::make_shared<CredentialServices::FilePicker>(keyfiledialog::picker(this)))
    , m_controller(new CredentialsController(options, formServices(m_picker), this))
    , m_loadOnce(options.loadOnce)
{
    setObjectName(QStringLiteral("credentialsForm"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(buildGettingStartedRow());
    m_ascBox = new AscCredentialsBox(m_controller->appStore(), this);
    column->addWidget(m_ascBox);
    m_openRouterBox = new OpenRouterKeyBox(m_controller->openRouter(), this);
    column->addWidget(m_openRouterBox);
    m_playBox = new PlayAccountBox(m_controller->play(), m_controller->playSectionTitle(), this);
    column->addWidget(m_playBox);
    connect(m_playBox, &PlayAccountBox::setupGuideRequested, this, &CredentialsForm::openSetupGuide);
    column->addStretch(1);
    // Sets the first visibility; the signal connected next reports only later changes of focus.
    showFocusedSections();
    connect(m_controller, &CredentialsController::storeFocusChanged, this, &CredentialsForm::showFocusedSections);
    // The App Store Connect save may store the OpenRouter field too, which the OpenRouter section shows.
    connect(&m_controller->appStore(), &AscCredentialsSection::changed, m_openRouterBox, &OpenRouterKeyBox::refresh);
}

CredentialsForm::~CredentialsForm() = default;

PlaySetupGuideView* CredentialsForm::setupGuide() const
{
    return m_setupGuide;
}

// Assigns into the holder that the controller's services share. Pointing m_picker at a new holder
// would leave the controller with the old picker.
void CredentialsForm::setFilePicker(CredentialServices::FilePicker picker)
{
    *m_picker = std::move(picker);
}

QWidget* CredentialsForm::buildGettingStartedRow()
{
    auto* row = new QWidget(this);
    auto* text = new QLabel(tr("New to Quorvix? See what each workspace does."), row);
    text->setFont(textstyle::font(TextStyle::Caption));
    tint::text(text, ColorRole::Secondary);
    auto* open = new QPushButton(symbols::icon(QStringLiteral("questionmark.circle"), ColorRole::Accent),
                                 tr("Getting Started"), row);
    open->setObjectName(QStringLiteral("gettingStartedButton"));
    // In a dialog a push button is auto-default, so Return could press it and open the tour while
    // the user is filling in a field.
    open->setAutoDefault(false);
    open->setFont(textstyle::font(TextStyle::Caption));
    open->setToolTip(tr("Open the workspace tour — what Markets, Research, Releases, Previews, and Revenue each do."));
    open->setAccessibleName(tr("Open Getting Started workspace tour"));
    connect(open, &QPushButton::clicked, this, [] { Notifications::center().post(notify::openGettingStarted); });
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new SymbolLabel(QStringLiteral("info.circle"), ColorRole::Secondary, TextStyle::Caption, row));
    layout->addWidget(text);
    layout->addStretch(1);
    layout->addWidget(open);
    return row;
}

void CredentialsForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Window-system shows, such as a restore from minimized, never reload. With loadOnce the first
    // real show loads and later ones return here, so hiding and showing the form does not load
    // over what was typed; without it each real show loads again.
    if (event->spontaneous() || (m_loadOnce && m_loaded))
        return;
    m_loaded = true;
    m_controller->loadSavedCredentials();
    // Checked after the load, so a stored Key ID leaves the focus alone. isVisibleTo() asks
    // whether the section would show along with the form, which is false when the store focus has
    // hidden it. The box is the timer's context, so the call is dropped if the box is deleted
    // first.
    if (m_ascBox->isVisibleTo(this) && m_controller->appStore().keyId().isEmpty()) {
        // On the next turn, once the window that shows the form has taken the focus it wants.
        QTimer::singleShot(0, m_ascBox, [box = m_ascBox] { box->keyIdField()->setFocus(Qt::OtherFocusReason); });
    }
}

void CredentialsForm::showFocusedSections()
{
    // Hidden, not removed: a section keeps what was typed in it while another store is shown.
    m_ascBox->setVisible(m_controller->showsAppStoreSection());
    m_playBox->setVisible(m_controller->showsPlaySection());
    // The Play title is set again here because the controller may word it differently for another
    // focus. The OpenRouter section is not touched and stays visible for every store.
    m_playBox->setTitle(m_controller->playSectionTitle());
}

void CredentialsForm::openSetupGuide()
{
    // A repeated request brings the open guide forward instead of stacking a second one. This
    // relies on the pointer reading as null once the guide is gone.
    if (m_setupGuide) {
        m_setupGuide->raise();
        return;
    }
    // The guide's parent is the window, not the form, and the pointer is set before the guide is
    // presented.
    m_setupGuide = new PlaySetupGuideView(window());
    SheetPresenter::of(this).present(m_setupGuide);
}
