/*
 * Shows one OpenRouterKeySection and forwards the user's input to it. Typing and clicks go
 * straight to the section; its `changed` signal comes back to `refresh`, which redraws every
 * changeable part from the section's present state. The widgets hold no state of their own that
 * matters, so `refresh` may run at any time and any number of times, and the minute tick uses the
 * same path. The section is held by reference and has to outlive the box.
 */
#include "settings/views/OpenRouterKeyBox.h"

#include "platform/text/Text.h"
#include "settings/CredentialLinks.h"
#include "settings/OpenRouterKeySection.h"
#include "settings/views/CredentialActionRow.h"
#include "settings/views/CredentialFormParts.h"
#include "ui/content/MinuteTick.h"
#include "ui/content/SheetKeyboard.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace credentialparts;

// The build methods fill in the member pointers, so they run before the connections that use them,
// and `refresh` comes last because it touches all of them.
OpenRouterKeyBox::OpenRouterKeyBox(OpenRouterKeySection& section, QWidget* parent)
    : QGroupBox(tr("OpenRouter (AI features only)"), parent)
    , m_section(section)
{
    setObjectName(QStringLiteral("openRouterSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(10);
    column->addWidget(buildHeader());
    column->addWidget(storageLine(this));
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(tr("API Key"), buildKeyRow());
    column->addLayout(form);
    // Built without text; `refresh` fills it in and shows it only while the section has a warning.
    m_warningLabel = new SymbolTextLabel(QStringLiteral("exclamationmark.triangle"), QString(), ColorRole::Orange,
                                         TextStyle::Caption2, this);
    m_warningLabel->setObjectName(QStringLiteral("openRouterWarningLabel"));
    column->addWidget(m_warningLabel);
    column->addWidget(buildActionRow());

    // `textEdited` reports only the user's own edits, not `setText`. That keeps the `setText` in
    // `refresh` from feeding back into the section as if it had been typed.
    connect(m_keyField, &QLineEdit::textEdited, &m_section, &OpenRouterKeySection::setKey);
    // Needs both the key field and the save button, so it has to follow `buildKeyRow` and
    // `buildActionRow`.
    sheetkeyboard::pressOnReturn(*m_keyField, *m_actions->saveButton());
    connect(m_showKeyButton, &QToolButton::clicked, &m_section, &OpenRouterKeySection::toggleShowKey);
    connect(&m_section, &OpenRouterKeySection::changed, this, &OpenRouterKeyBox::refresh);
    // "Saved · verified 5 min. ago" moves with the clock.
    MinuteTick::follow(this, [this] { refresh(); });
    refresh();
}

// The texts take the spare width and wrap, while the link keeps its size and stays level with
// their first line.
QWidget* OpenRouterKeyBox::buildHeader()
{
    auto* header = new QWidget(this);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(caption(tr("Powers AI drafting, translation, and keyword discovery. Skip this if you only need to "
                                "edit metadata — every AI feature is optional and the rest of the app works without "
                                "it."),
                             TextStyle::Caption, ColorRole::Secondary, header));
    texts->addWidget(caption(tr("OpenRouter is a broker — one key gives you access to Claude, GPT, Gemini, Llama, and "
                                "others, so you can pick the model per task in AI Settings without juggling separate "
                                "API keys."),
                             TextStyle::Caption2, ColorRole::Tertiary, header));
    auto* getKey = linkButton(tr("Get a key"), credentiallinks::openRouterKeys(),
                              tr("Opens %1 — where you create an OpenRouter API key.")
                                  .arg(credentiallinks::openRouterKeysText()),
                              TextStyle::Caption, header);
    getKey->setObjectName(QStringLiteral("getOpenRouterKeyLink"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(texts, 1);
    row->addWidget(getKey, 0, Qt::AlignTop);
    return header;
}

// Makes the field and its show/hide button without an echo mode, icon or tool tip; those depend on
// whether the key is shown, and `refresh` sets them.
QWidget* OpenRouterKeyBox::buildKeyRow()
{
    auto* cell = new QWidget(this);
    m_keyField = new QLineEdit(cell);
    m_keyField->setObjectName(QStringLiteral("openRouterKeyField"));
    // The row's label names the row around the field, which a screen reader does not read as the field's name.
    m_keyField->setAccessibleName(tr("API Key"));
    m_keyField->setPlaceholderText(QLatin1String(credentiallinks::kOpenRouterUsualStart) + QStringLiteral("…"));
    m_showKeyButton = new QToolButton(cell);
    m_showKeyButton->setObjectName(QStringLiteral("showOpenRouterKeyButton"));
    m_showKeyButton->setAutoRaise(true);
    // The fixed size keeps the field from shifting when the icon changes between the two eye
    // symbols.
    m_showKeyButton->setFixedSize(22, 22);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_keyField, 1);
    row->addWidget(m_showKeyButton);
    return cell;
}

QWidget* OpenRouterKeyBox::buildActionRow()
{
    // The row comes first because it is the parent of the saved label, which is then placed after
    // its save button.
    m_actions = new CredentialActionRow(QStringLiteral("OpenRouter"), QStringLiteral("openRouter"),
                                        tr("Ping OpenRouter with the saved key to confirm it still works."),
                                        TextStyle::Caption, this);
    m_savedLabel = new SymbolTextLabel(QStringLiteral("checkmark.circle.fill"), QString(), ColorRole::Green,
                                       TextStyle::Caption, m_actions);
    m_savedLabel->setObjectName(QStringLiteral("openRouterSavedLabel"));
    m_actions->addAfterSave(m_savedLabel);
    // The section is the connection's context object, so the connection ends with either the
    // button or the section, and the lambda needs nothing from this box.
    connect(m_actions->saveButton(), &QPushButton::clicked, &m_section, [section = &m_section] { section->save(); });
    connect(m_actions->testButton(), &QPushButton::clicked, &m_section,
            [section = &m_section] { section->testConnection(); });
    return m_actions;
}

// Reads everything from the section and writes it to the widgets, never the other way round. Each
// branch also sets the opposite case (hidden, empty text, empty tool tip), so nothing from an
// earlier state is left behind.
void OpenRouterKeyBox::refresh()
{
    const OpenRouterKeySection& s = m_section;
    // While the user types, the section already holds the same text and the field is left alone.
    // Setting it again would move the cursor to the end and clear the selection and the undo
    // history, which would make editing in the middle of a key impossible.
    if (m_keyField->text() != s.key())
        m_keyField->setText(s.key());
    m_keyField->setEchoMode(s.showsKey() ? QLineEdit::Normal : QLineEdit::Password);
    m_showKeyButton->setIcon(symbols::icon(s.showsKey() ? QStringLiteral("eye.slash") : QStringLiteral("eye"),
                                           ColorRole::Secondary));
    m_showKeyButton->setToolTip(s.showsKey() ? tr("Hide the key") : tr("Show the key (useful for verifying a paste)"));
    accessibility::setName(*m_showKeyButton, s.showsKey() ? tr("Hide OpenRouter key") : tr("Show OpenRouter key"));

    const std::optional<QString> warning = s.keyWarning();
    m_warningLabel->setVisible(warning.has_value());
    // Without a warning the text and the accessible name are emptied too, so the hidden label
    // keeps no old advice.
    m_warningLabel->setText(warning.value_or(QString()));
    accessibility::setName(*m_warningLabel, warning ? tr("OpenRouter key warning. %1").arg(*warning) : QString());

    const bool matchesStored = s.keyMatchesStored();
    const std::optional<QString> reason = s.disabledReason();
    // Testing is offered only while the key in the field equals the stored one, because the test
    // uses the saved key: after an edit its result would speak of a different key from the one on
    // screen. It is also off during a verification. The last text is put together even when there
    // is no reason, with an empty ending.
    m_actions->render(s.isVerifying() ? tr("Verifying…") : tr("Save OpenRouter key"), s.canSave(),
                      matchesStored && !s.isVerifying(), reason,
                      tr("Save OpenRouter key is disabled. %1").arg(reason.value_or(QString())));
    m_actions->saveButton()->setToolTip(s.saveHelp());
    // The mark gives way while a status other than idle is shown, so "Saved" does not stand beside
    // a fresh success or failure. An edit that makes the key differ from the stored one hides it
    // as well.
    m_savedLabel->setVisible(matchesStored && s.status().isIdle());
    // No value here means that no successful check is known for the key, which is worded
    // differently from a check that lies some time back.
    if (const std::optional<QString> ago = s.verifiedAgo()) {
        m_savedLabel->setText(tr("Saved · verified %1").arg(*ago));
        m_savedLabel->setToolTip(tr("Last successful OpenRouter probe ran %1. Click Test connection to re-check.")
                                     .arg(*ago));
    } else {
        m_savedLabel->setText(tr("Saved · not verified yet"));
        m_savedLabel->setToolTip(tr("Key is saved on this computer but Quorvix hasn't tested it against OpenRouter "
                                    "yet. Click Test connection."));
    }
    // The success text is built on each refresh whatever the kind of status, so `value()` is also
    // called while the status is idle or an error.
    showStatus(m_actions->statusLabel(), s.status(),
               tr("Verified just now · %1 available").arg(text::countedNoun(s.status().value(), tr("model"))));
    // Only a success proves the key; a failed line's help is its own whole message.
    using Kind = OpenRouterKeySection::Status::Kind;
    // One label serves all three kinds, so each sets its own tool tip; idle clears it, or the help
    // of an earlier success would stay on.
    switch (s.status().kind()) {
    case Kind::ok:
        m_actions->statusLabel()->setToolTip(tr("Quorvix listed the available models with this key — the credentials "
                                                "work. If AI later fails, it's a network, model, or quota issue, not "
                                                "the key."));
        break;
    case Kind::error: m_actions->statusLabel()->setToolTip(plainToolTip(s.status().message())); break;
    case Kind::idle: m_actions->statusLabel()->setToolTip(QString()); break;
    }
}
