/*
 * Collects a version string and follows the creation it asks for through to its end. A press marks
 * the sheet busy, begins the SheetWork and emits the text; the presenter then reports back through
 * setError, setCreating(false) or created(). SheetWork holds the stop and decides whether the
 * sheet may close, while m_creating and m_held decide with it whether Create can be pressed. A
 * failure has to be set before setCreating(false), which reads it from the error line when the
 * work was stopped.
 */
#include "workspace/views/CreateVersionSheet.h"

#include "platform/text/Text.h"
#include "ui/content/SheetPresenter.h"
#include "ui/content/SheetWork.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/StyledLabel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QSize kCreateVersionMinimumSize{440, 280};
constexpr int kFieldMaxWidth = 160;

} // namespace

CreateVersionSheet::CreateVersionSheet(const EditedVersion& edited, QWidget* parent)
    : QDialog(parent)
    , m_field(new QLineEdit(this))
    , m_errorLine(new ErrorLine(QStringLiteral("xmark.octagon.fill"), ColorRole::Red, TextStyle::Callout, this))
    , m_spinner(new BusySpinner(this))
    , m_createButton(new QPushButton(tr("Create"), this))
{
    setObjectName(QStringLiteral("createVersionSheet"));
    const QString title = tr("Create new App Store version");
    setWindowTitle(title);
    setMinimumSize(kCreateVersionMinimumSize);
    const QString platform = newversion::platformName(edited.platform);

    auto* heading = styledLabel(title, TextStyle::Title2, ColorRole::Primary, this, QFont::Bold);
    auto* explanation = styledLabel(tr("Apple will create a fresh %1 version as an editable draft, copying metadata "
                                     "from your most recent version as a starting point.")
                                      .arg(platform),
                                  TextStyle::Callout, ColorRole::Secondary, this);
    explanation->setObjectName(QStringLiteral("explanationLabel"));
    explanation->setWordWrap(true);

    auto* platformValue = styledLabel(platform, TextStyle::Body, ColorRole::Secondary, this);
    platformValue->setObjectName(QStringLiteral("platformLabel"));
    m_field->setObjectName(QStringLiteral("versionField"));
    m_field->setPlaceholderText(tr("1.0.1"));
    m_field->setMaximumWidth(kFieldMaxWidth);
    m_field->setText(newversion::prefill(edited.versionString));
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(tr("Platform"), platformValue);
    form->addRow(tr("New version"), m_field);

    // The presenter's failure, shown here because the sheet covers the window that would otherwise show it.
    m_errorLine->setObjectName(QStringLiteral("createErrorLine"));
    m_errorLine->hide();

    m_spinner->setObjectName(QStringLiteral("createSpinner"));
    m_spinner->hide();
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Made here and not in the initialiser list because it needs the Cancel button.
    // renderCreateButton reads it, so it must exist before the first call of that.
    m_work = new SheetWork(*this, cancel);
    m_createButton->setObjectName(QStringLiteral("createButton"));
    SheetPresenter::markDefault(m_createButton);
    // Made before Cancel, Create would come first to Tab although it is drawn after it.
    QWidget::setTabOrder(cancel, m_createButton);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_spinner);
    buttons->addWidget(cancel);
    buttons->addWidget(m_createButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);
    layout->addWidget(heading);
    layout->addWidget(explanation);
    layout->addLayout(form);
    // A missing version string and an empty one are treated alike: the line is left out.
    const QString current = edited.versionString.value_or(QString());
    if (!current.isEmpty()) {
        auto* currentLine = styledLabel(tr("Current version: %1").arg(current), TextStyle::Caption,
                                      ColorRole::Secondary, this);
        currentLine->setObjectName(QStringLiteral("currentVersionLabel"));
        layout->addWidget(currentLine);
    }
    layout->addWidget(m_errorLine);
    // The count is taken at this point, so the index is the place right after the error line and
    // before the stretch.
    m_work->placeNotice(layout, layout->count());
    layout->addStretch(1);
    layout->addLayout(buttons);

    // Connected after the prefill above, whose textChanged would otherwise reach
    // renderCreateButton before m_work is set. The direct call below gives the button its first
    // state instead.
    connect(m_field, &QLineEdit::textChanged, this, &CreateVersionSheet::renderCreateButton);
    connect(m_createButton, &QPushButton::clicked, this, &CreateVersionSheet::create);
    connect(m_work, &SheetWork::changed, this, &CreateVersionSheet::renderCreateButton);
    // reject is virtual, so this runs the override below, which asks SheetWork first.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    renderCreateButton();
    m_field->setFocus();
}

QString CreateVersionSheet::versionText() const
{
    return m_field->text();
}

QString CreateVersionSheet::error() const
{
    // isHidden tells whether the line itself was hidden, so a failure set before the sheet is on
    // screen still counts; isVisible would miss it.
    return m_errorLine->isHidden() ? QString() : m_errorLine->text();
}

void CreateVersionSheet::setCreating(bool creating)
{
    // The creation has ended, one way or the other. One that Cancel stopped after its request had gone out says how
    // it went, in the notice; with no failure, nothing came of it and the sheet closes.
    if (m_creating && !creating) {
        // Read before the line is cleared, so a stopped creation's failure moves from the error
        // line to the notice and is not shown twice.
        const QString failure = m_work->isStopped() ? error() : QString();
        if (m_work->isStopped())
            setError(QString());
        // Cleared before end(), so whatever that sets off finds the sheet no longer busy.
        m_creating = false;
        m_work->end(failure);
    }
    m_creating = creating;
    m_field->setReadOnly(creating);
    m_spinner->setVisible(creating);
    renderCreateButton();
}

void CreateVersionSheet::setError(const QString& message)
{
    m_errorLine->setText(message);
    m_errorLine->setVisible(!message.isEmpty());
}

void CreateVersionSheet::setHeld(const QString& why)
{
    if (why == m_held)
        return;
    // True when the line shows the old hold, or when it is empty and there was no hold. A failure
    // matches neither and stays: with "A" held and "B" on the line, lifting the hold leaves "B".
    if (error() == m_held)
        setError(why);
    m_held = why;
    renderCreateButton();
}

void CreateVersionSheet::create()
{
    const QString typed = m_field->text();
    // The same conditions as in renderCreateButton; change both together.
    if (m_creating || !m_held.isEmpty() || m_work->isStopped() || !newversion::canCreate(typed))
        return;
    setError(QString());
    setCreating(true);
    m_work->begin();
    // Emitted last, so a handler that answers at once finds the sheet busy and the work begun.
    emit confirmed(typed);
}

std::shared_ptr<WorkStop> CreateVersionSheet::stop() const
{
    return m_work->stop();
}

void CreateVersionSheet::created()
{
    if (!m_work->isStopped()) {
        accept();
        return;
    }
    // Set directly and not through setCreating(false), which would end the work without this
    // message. A later setCreating(false) then skips end() and only resets the field, spinner and
    // button.
    m_creating = false;
    m_work->end(tr("App Store Connect had already created version %1 when Cancel came. Refresh to work on it.")
                    .arg(text::trimSpaces(m_field->text())));
}

void CreateVersionSheet::reject()
{
    // Escape and the window's close arrive here as well, since QDialog sends both through
    // reject().
    if (m_work->mayClose())
        QDialog::reject();
}

void CreateVersionSheet::renderCreateButton()
{
    m_createButton->setEnabled(!m_creating && m_held.isEmpty() && !m_work->isStopped()
                               && newversion::canCreate(m_field->text()));
}
