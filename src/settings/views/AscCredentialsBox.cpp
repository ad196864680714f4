/*
 * Lays out the App Store Connect section and keeps it in step with its AscCredentialsSection,
 * which holds the state. Typing, picking or dropping a file and the Save and Test buttons call the
 * section; its changed signal runs render(), which copies the state back into the widgets. The
 * build functions also fill the member pointers, so the constructor runs them all before it
 * connects signals and renders for the first time.
 */
#include "settings/views/AscCredentialsBox.h"

#include "platform/text/Text.h"
#include "settings/AscCredentialsSection.h"
#include "settings/CredentialLinks.h"
#include "settings/views/CredentialActionRow.h"
#include "settings/views/CredentialFormParts.h"
#include "settings/views/KeyFileChooser.h"
#include "ui/content/SheetKeyboard.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/Tint.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPushButton>
#include <QVBoxLayout>

using namespace credentialparts;

namespace {

// QLineEdit::setText() moves the cursor to the end and drops the selection and undo history, even
// for equal text. render() can run while the user is typing, so an equal text is left alone: a
// cursor after the "AB" of "ABCD" stays there.
void setTextIfChanged(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

} // namespace

AscCredentialsBox::AscCredentialsBox(AscCredentialsSection& section, QWidget* parent)
    : KeyFileDropBox(tr("App Store Connect"), parent)
    , m_section(section)
{
    setObjectName(QStringLiteral("ascSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(10);
    column->addWidget(buildIntro());

    auto* warning = new Banner({ColorRole::Orange, 0.10, ColorRole::Orange, 0.35, 6}, this);
    warning->setPadding(QMargins(8, 8, 8, 8), 4);
    warning->setMaxLines(0);  // the program's own advice, shown whole
    warning->setMessage(QStringLiteral("exclamationmark.triangle.fill"),
                        tr("Apple shows the private key file (.p8) only once when you create the key — download and "
                           "save it somewhere safe before closing that page."),
                        ColorRole::Orange);
    column->addWidget(warning);
    column->addWidget(storageLine(this));

    // Made in the order they are drawn, which is the order Tab takes.
    QWidget* keyFileRow = buildKeyFileRow();
    m_keyIdField = new QLineEdit(this);
    m_keyIdField->setObjectName(QStringLiteral("keyIdField"));
    m_keyIdField->setPlaceholderText(tr("e.g., ABCD123EFG"));
    m_keyIdField->setToolTip(tr("Found in App Store Connect under Users and Access → Integrations → API keys, in the "
                                "'Key ID' column for the row you just created."));
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(tr("Private Key (.p8)"), keyFileRow);
    form->addRow(tr("Key ID"), m_keyIdField);
    // This call sets m_issuerIdField, which the connections below dereference. It runs after the
    // Key ID field is made and before the action row, which keeps the Tab order; building the row
    // earlier would move it ahead of the Key ID field.
    form->addRow(tr("Issuer ID"), buildIssuerRow());
    column->addLayout(form);
    column->addSpacing(4);
    column->addWidget(buildActionRow());

    // textEdited reports only the user's edits, not setText(), so the values render() writes into
    // the fields are not sent back to the section.
    connect(m_keyIdField, &QLineEdit::textEdited, &m_section, &AscCredentialsSection::setKeyId);
    connect(m_issuerIdField, &QLineEdit::textEdited, &m_section, &AscCredentialsSection::setIssuerId);
    // Needs m_actions, so buildActionRow() has to have run by now.
    sheetkeyboard::pressOnReturn(*m_keyIdField, *m_actions->saveButton());
    sheetkeyboard::pressOnReturn(*m_issuerIdField, *m_actions->saveButton());
    // The section is the connection's context object, so the connection ends with whichever of the
    // box and the section goes first. The lambda holds a pointer to the section and does not reach
    // it through the box.
    connect(this, &KeyFileDropBox::filesDropped, &m_section,
            [section = &m_section](const QList<QUrl>& urls) { section->handleP8Drop(urls); });
    connect(&m_section, &AscCredentialsSection::changed, this, &AscCredentialsBox::render);
    // The section may already hold values, and no changed signal has reached this box yet. The
    // save button also has no title until this call.
    render();
}

QWidget* AscCredentialsBox::buildIntro()
{
    auto* row = new QWidget(this);
    auto* text = new QLabel(tr("Quorvix needs an App Store Connect API key to read and update your app's metadata. "
                               "Create one in <b>Users and Access → Integrations → App Store Connect API → Team "
                               "Keys</b>."),
                            row);
    // The sentence contains bold tags, so the format is set outright and not left to detection; a
    // translation has to keep the tags balanced.
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setFont(textstyle::font(TextStyle::Caption));
    tint::text(text, ColorRole::Secondary);
    auto* open = linkButton(tr("Open the page"), credentiallinks::appStoreConnectApiKeys(),
                            tr("Opens App Store Connect → Users and Access → Integrations → App Store Connect API. "
                               "Click the + button to generate a Team Key."),
                            TextStyle::Caption, row);
    open->setObjectName(QStringLiteral("openAscKeysPageLink"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The text takes all the spare width, as the link has a fixed size. Aligning both to the top
    // keeps the link level with the first line when the text wraps.
    layout->addWidget(text, 1, Qt::AlignTop);
    layout->addWidget(open, 0, Qt::AlignTop);
    return row;
}

QWidget* AscCredentialsBox::buildKeyFileRow()
{
    m_keyFile = new KeyFileChooser(
        QStringLiteral("p8"), Qt::Vertical,
        {tr("Choose .p8 file…"), tr("Change .p8 file…"),
         tr("The .p8 you previously picked is still saved on this computer. Use \"Change .p8 file…\" to replace "
            "it."),
         tr("App Store Connect private key saved"), tr("Or drop the .p8 file anywhere in this section.")},
        this);
    connect(m_keyFile, &KeyFileChooser::chooseRequested, &m_section, [section = &m_section] { section->pickP8File(); });
    return m_keyFile;
}

QWidget* AscCredentialsBox::buildIssuerRow()
{
    auto* cell = new QWidget(this);
    m_issuerIdField = new QLineEdit(cell);
    m_issuerIdField->setObjectName(QStringLiteral("issuerIdField"));
    // The row's label names the row around the field, which a screen reader does not read as the field's name.
    m_issuerIdField->setAccessibleName(tr("Issuer ID"));
    m_issuerIdField->setPlaceholderText(tr("UUID from App Store Connect"));
    m_issuerIdField->setToolTip(tr("Shown at the top of the Integrations → API keys page in App Store Connect — one "
                                   "UUID per team. Same value for every key you generate."));
    auto* find = linkButton(tr("Find it in App Store Connect → Integrations"),
                            credentiallinks::appStoreConnectApiKeys(),
                            tr("Opens the Integrations → API keys page where the Issuer ID lives next to the team "
                               "name."),
                            TextStyle::Caption2, cell);
    find->setObjectName(QStringLiteral("findIssuerIdLink"));
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(m_issuerIdField);
    // The link has a fixed size, and without an alignment the layout would centre it under the
    // field.
    column->addWidget(find, 0, Qt::AlignLeft);
    return cell;
}

QWidget* AscCredentialsBox::buildActionRow()
{
    m_actions = new CredentialActionRow(QStringLiteral("ASC"), QStringLiteral("asc"),
                                        tr("Re-check that the saved key still works against App Store Connect, "
                                           "without uploading a new .p8."),
                                        TextStyle::Body, this);
    // The row itself attaches no action to its buttons; this function ties them to the section.
    // The lambda also drops the checked flag that clicked carries.
    connect(m_actions->saveButton(), &QPushButton::clicked, &m_section,
            [section = &m_section] { section->saveAndVerify(); });
    connect(m_actions->testButton(), &QPushButton::clicked, &m_section,
            [section = &m_section] { section->testConnection(); });
    return m_actions;
}

void AscCredentialsBox::render()
{
    const AscCredentialsSection& s = m_section;
    // The chooser is told only whether a key is held, so the key's text does not reach a widget.
    // The file name is passed separately from that flag.
    m_keyFile->render(s.p8Filename(), !s.privateKeyPEM().isEmpty());
    setTextIfChanged(m_keyIdField, s.keyId());
    setTextIfChanged(m_issuerIdField, s.issuerId());

    const std::optional<QString> reason = s.disabledReason();
    // Save and Test share one condition: the section can save and no check is running. During a
    // check the title reads "Verifying…", the save button is disabled and the test button is
    // hidden, so a second check cannot be started from this row. The spoken reason is built even
    // when there is none, and the row then ignores it.
    m_actions->render(s.isVerifying() ? tr("Verifying…") : tr("Save App Store Connect key"),
                      !s.isVerifying() && s.canSave(), s.canSave() && !s.isVerifying(), reason,
                      tr("Save & Verify is disabled. %1").arg(reason.value_or(QString())));
    // The success text is built on each render, so value() is called in the idle and failed states
    // too. showStatus() displays it only after a success; a failure shows the status's own
    // message.
    showStatus(m_actions->statusLabel(), s.verifyStatus(),
               tr("%1 found").arg(text::countedNoun(s.verifyStatus().value(), tr("app"))));
}
