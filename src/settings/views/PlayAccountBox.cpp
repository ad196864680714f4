/*
 * Shows one PlayAccountSection and passes the user's actions to it. A key file comes in by either
 * of two ways, a drop anywhere on the box or the chooser's button, and both end in the section.
 * The section answers with `changed`, on which `render` redraws the file row and the action row
 * from its state. The setup guide is only asked for by a signal, so the owner decides how it
 * opens. The section is held by reference and has to outlive the box.
 */
#include "settings/views/PlayAccountBox.h"

#include "settings/PlayAccountSection.h"
#include "settings/views/CredentialActionRow.h"
#include "settings/views/CredentialFormParts.h"
#include "settings/views/KeyFileChooser.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/Tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace credentialparts;

// Dropping and its outline come from the base class; this constructor adds the content and wires
// it up. `render` runs last because it uses the file row and the action row, and the chooser's
// button has no text before it.
PlayAccountBox::PlayAccountBox(PlayAccountSection& section, const QString& title, QWidget* parent)
    : KeyFileDropBox(title, parent)
    , m_section(section)
{
    setObjectName(QStringLiteral("playSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(10);
    column->addWidget(buildHeader());
    column->addWidget(storageLine(this));
    column->addWidget(buildFileRow());
    column->addWidget(buildActionRow());
    // The whole list is handed over unchecked; which file counts, and whether it is usable, is for
    // the section to settle.
    connect(this, &KeyFileDropBox::filesDropped, &m_section,
            [section = &m_section](const QList<QUrl>& urls) { section->handleJsonDrop(urls); });
    connect(&m_section, &PlayAccountSection::changed, this, &PlayAccountBox::render);
    render();
}

QWidget* PlayAccountBox::buildHeader()
{
    auto* header = new QWidget(this);
    auto* text = caption(tr("Create a Google Cloud service account (free to create) and upload its JSON key. Quorvix "
                            "uses it to read and write your Play Console listings."),
                         TextStyle::Caption, ColorRole::Secondary, header);
    auto* guide = new QPushButton(symbols::icon(QStringLiteral("questionmark.circle"), ColorRole::Accent),
                                  tr("How to set up"), header);
    guide->setObjectName(QStringLiteral("setupGuideButton"));
    guide->setFlat(true);
    // In a dialog a push button is auto-default unless told otherwise, so Return could open the
    // guide instead of doing what the user meant.
    guide->setAutoDefault(false);
    guide->setFont(textstyle::font(TextStyle::Caption));
    guide->setToolTip(tr("Step-by-step guide for creating a service account and granting it Play Console access"));
    tint::text(guide, ColorRole::Accent);
    // One signal is joined to the other, so a click does nothing unless the owner listens.
    connect(guide, &QPushButton::clicked, this, &PlayAccountBox::setupGuideRequested);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(text, 1, Qt::AlignTop);
    row->addWidget(guide, 0, Qt::AlignTop);
    return header;
}

QWidget* PlayAccountBox::buildFileRow()
{
    // Kept in a variable because the saved mark's help quotes the button's text. Sharing it keeps
    // the two the same in every translation.
    const QString change = tr("Change JSON file…");
    m_keyFile = new KeyFileChooser(
        QStringLiteral("play"), Qt::Horizontal,
        {tr("Choose JSON file…"), change,
         tr("The service-account JSON you previously picked is still saved on this computer. Use \"%1\" to replace "
            "it.")
             .arg(change),
         tr("Google Play service account saved"), tr("Or drop the JSON file anywhere in this section.")},
        this);
    // The chooser only reports the click. The section picks and reads the file, and the result
    // returns through `changed` and `render`.
    connect(m_keyFile, &KeyFileChooser::chooseRequested, &m_section, [section = &m_section] { section->pickJsonFile(); });
    return m_keyFile;
}

QWidget* PlayAccountBox::buildActionRow()
{
    m_actions = new CredentialActionRow(QStringLiteral("Play"), QStringLiteral("play"),
                                        tr("Ask Google for an access token using the saved JSON to confirm "
                                           "permissions are still in place."),
                                        TextStyle::Caption, this);
    connect(m_actions->saveButton(), &QPushButton::clicked, &m_section,
            [section = &m_section] { section->saveAndConnect(); });
    connect(m_actions->testButton(), &QPushButton::clicked, &m_section,
            [section = &m_section] { section->testConnection(); });
    return m_actions;
}

// Safe to repeat: it takes all it shows from the section and keeps nothing between calls.
void PlayAccountBox::render()
{
    const PlayAccountSection& s = m_section;
    // Any JSON text the section holds counts as a key. Held text without a file name therefore
    // gives the "Saved" mark, and with a name the name itself.
    m_keyFile->render(s.fileName(), !s.json().isEmpty());

    const std::optional<QString> reason = s.disabledReason();
    // Whether saving and testing are possible is asked of the section, not worked out here. The
    // explanation for a disabled button is built each time, with an empty ending when there is no
    // reason.
    m_actions->render(s.isConnecting() ? tr("Verifying…") : tr("Save Google Play account"), s.canSave(), s.canTest(),
                      reason, tr("Save Google Play account is disabled. %1").arg(reason.value_or(QString())));
    // The success text is built for every status, so `value()` is read even when no connection has
    // been made.
    showStatus(m_actions->statusLabel(), s.status(), tr("Connected as %1").arg(s.status().value()));
}
