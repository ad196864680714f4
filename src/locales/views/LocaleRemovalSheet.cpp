/*
 * Asks for a locale's code as confirmation and then deletes the locale from App Store Connect. A
 * shared LocaleRemoval does the work and holds its outcome, while the sheet draws from it:
 * renderPreview() shows what will be lost and follows the record, and render() sets the field,
 * button and error after each keystroke, change of the removal or change of the sheet's work. The
 * delete button starts remove(), which reports its start and end to SheetWork. SheetWork also
 * decides whether the sheet may close. A completed removal closes the sheet by itself, unless it
 * had been stopped.
 */
#include "locales/views/LocaleRemovalSheet.h"

#include "locales/LocaleRemoval.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/http/SharedNetwork.h"
#include "platform/system/Desktop.h"
#include "platform/system/WorkStop.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"
#include "sync/PushCheckWords.h"
#include "ui/content/SheetWork.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/ClampedLabel.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/TintedPanel.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kLabelColumnWidth = 80;
// Also the lower bound in keepRoomForContent(), which raises the minimum height above this when
// the content needs more.
constexpr QSize kMinimumSize{520, 360};

QString orDash(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("—") : value;
}

QPushButton* namedButton(const QString& title, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(objectName);
    return button;
}

} // namespace

// Builds the removal from the record's own context, which is dereferenced here, so the
// localization must belong to one. The rest is left to the other constructor, which takes a
// ready-made removal.
LocaleRemovalSheet::LocaleRemovalSheet(AppRecord& app, Localization& localization, std::function<void()> onCompleted,
                                       QWidget* parent)
    : LocaleRemovalSheet(std::make_shared<LocaleRemoval>(*localization.context(), app, localization,
                                                         ASCClient(http::sharedNetwork()), std::move(onCompleted)),
                         parent)
{
}

// The removal is shared and not owned outright, because a run under way holds on to it too and may
// outlast the sheet. It is set before the parts are built, since they read the locale's code from
// it.
LocaleRemovalSheet::LocaleRemovalSheet(std::shared_ptr<LocaleRemoval> removal, QWidget* parent)
    : QDialog(parent)
    , m_removal(std::move(removal))
{
    setObjectName(QStringLiteral("localeRemovalSheet"));
    setWindowTitle(tr("Remove locale"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(kMinimumSize);

    auto* body = new QWidget(this);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(20, 16, 20, 16);
    bodyColumn->setSpacing(12);
    bodyColumn->addWidget(buildPreview());
    bodyColumn->addWidget(buildConfirmation());
    m_errorLabel = new ErrorLine(QStringLiteral("xmark.octagon.fill"), ColorRole::Red, TextStyle::Callout, body);
    m_errorLabel->setObjectName(QStringLiteral("removalErrorLabel"));
    bodyColumn->addWidget(m_errorLabel);
    bodyColumn->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(horizontalDivider(this));
    column->addWidget(body, 1);
    column->addWidget(horizontalDivider(this));
    column->addWidget(buildFooter());

    // The card may change under the sheet (a push marks it clean, an autosave lands); the preview follows it.
    if (!m_removal->localization().isDeleted()) {
        // A record already deleted is not watched; the preview then shows what it held when the
        // sheet opened, changed only by the description's toggle.
        auto* watch = new RecordWatch(m_removal->localization(), FieldSet::all(), this);
        connect(watch, &RecordWatch::changed, this, [this] { renderPreview(); });
    }
    connect(m_removal.get(), &LocaleRemoval::changed, this, &LocaleRemovalSheet::render);
    connect(m_removal.get(), &LocaleRemoval::completed, this, [this] {
        // A removal Cancel stopped too late stays to say so.
        if (!m_work->isStopped())
            accept();
    });
    // The signals announce only later changes, so both passes run once here. They come after all
    // parts are built, because they use the error line, the footer's button and m_work without
    // checking for null.
    renderPreview();
    render();
    m_confirmationField->setFocus();
}

LocaleRemovalSheet::~LocaleRemovalSheet() = default;

bool LocaleRemovalSheet::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // The layout has just taken in what its parts now ask for (a message under the field, a description shown
    // whole or collapsed).
    if (event->type() == QEvent::LayoutRequest)
        keepRoomForContent();
    return handled;
}

void LocaleRemovalSheet::keepRoomForContent()
{
    // A minimum size set outright is never raised by the layout: the lines of a failure's message would be taken
    // from the summary above it. So the sheet is kept as tall as its parts ask for at its narrowest, within the
    // screen, and grows when it is shorter.
    QLayout* column = layout();
    if (!column || !column->hasHeightForWidth())
        return;
    // Measured at the minimum width, where text wraps onto the most lines. Content that asks for
    // 300 leaves the minimum at 360, and content that asks for 430 raises it to 430, but on a
    // screen with 400 available it stops at 400.
    int needed = std::max(kMinimumSize.height(), column->totalHeightForWidth(minimumWidth()));
    if (const QScreen* shownOn = screen())
        needed = std::min(needed, shownOn->availableGeometry().height());
    // A raised minimum makes a shorter window grow, while a lowered one leaves the window at the
    // size it has. Setting the same value again changes nothing, so the layout requests this may
    // cause come to rest.
    setMinimumHeight(needed);
}

QWidget* LocaleRemovalSheet::buildHeader()
{
    const QString code = m_removal->code();
    auto* header = new QWidget(this);
    auto* title = styledLabel(tr("Remove locale"), TextStyle::Title2, ColorRole::Primary, header, QFont::Bold);
    // Left empty here: the sentence depends on whether a removal was already begun, so
    // renderPreview() writes it and can change it while the sheet is open.
    auto* detail = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, header);
    detail->setObjectName(QStringLiteral("removalDetailLabel"));
    detail->setWordWrap(true);
    m_detail = detail;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(detail);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(12);
    row->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), ColorRole::Red, TextStyle::Title,
                                   header),
                   0, Qt::AlignTop);
    row->addLayout(texts, 1);
    return header;
}

QWidget* LocaleRemovalSheet::buildPreview()
{
    // Only makes the widgets. Their texts, and whether the badge and the toggle row are seen, come
    // from renderPreview(), so that opening the sheet and a later change of the record take the
    // same path.
    auto* box = new TintedPanel({ColorRole::Red, 0.06, ColorRole::Red, 0.25, 8}, this);
    box->setObjectName(QStringLiteral("removalPreview"));
    auto* heading = styledLabel(tr("What will be deleted"), TextStyle::Caption, ColorRole::Secondary, box,
                                QFont::Bold);
    auto* badge = new SymbolTextLabel(QStringLiteral("exclamationmark.circle.fill"), tr("Includes unpushed changes"),
                                      ColorRole::Orange, TextStyle::Caption, box);
    badge->setObjectName(QStringLiteral("unpushedBadge"));
    badge->setToolTip(
        tr("This locale has unpushed edits. Deleting wipes them locally and on App Store Connect."));
    m_unpushedBadge = badge;
    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(heading);
    headingRow->addStretch(1);
    headingRow->addWidget(badge);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->setColumnMinimumWidth(0, kLabelColumnWidth);
    grid->setColumnStretch(1, 1);
    const auto label = [box](const QString& text) {
        auto* l = styledLabel(text, TextStyle::Caption, ColorRole::Secondary, box, QFont::Bold);
        // Matches the grid's first column, so the values start at the same place in each row.
        l->setFixedWidth(kLabelColumnWidth);
        return l;
    };
    const auto value = [box](const QString& objectName) {
        auto* l = new ElidedLabel(QString(), box);
        l->setObjectName(objectName);
        return l;
    };
    m_title = value(QStringLiteral("titlePreview"));
    m_subtitle = value(QStringLiteral("subtitlePreview"));
    m_keywords = value(QStringLiteral("keywordsPreview"));
    grid->addWidget(label(tr("Title")), 0, 0);
    grid->addWidget(m_title, 0, 1);
    grid->addWidget(label(tr("Subtitle")), 1, 0);
    grid->addWidget(m_subtitle, 1, 1);
    grid->addWidget(label(tr("Keywords")), 2, 0);
    grid->addWidget(m_keywords, 2, 1);

    m_description = new ClampedLabel(box);
    m_description->setObjectName(QStringLiteral("descriptionPreview"));
    m_toggle = namedButton(QString(), QStringLiteral("showFullButton"), box);
    m_toggle->setFlat(true);
    m_toggle->setFont(textstyle::font(TextStyle::Caption));
    m_toggle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    tint::text(m_toggle, ColorRole::Accent);
    // Flips the flag and leaves the rest to renderPreview(), which takes the text, the line limit
    // and the button's caption from it together.
    connect(m_toggle, &QPushButton::clicked, this, [this] {
        m_showFullDescription = !m_showFullDescription;
        renderPreview();
    });
    m_characterCount = styledLabel(QString(), TextStyle::Caption, ColorRole::Tertiary, box);
    m_characterCount->setObjectName(QStringLiteral("descriptionCountLabel"));
    // The button and the character count share one widget so that they can be hidden together when
    // the description needs no toggle.
    m_toggleRow = new QWidget(box);
    auto* toggleRow = new QHBoxLayout(m_toggleRow);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    toggleRow->setSpacing(6);
    toggleRow->addWidget(m_toggle);
    toggleRow->addWidget(m_characterCount);
    toggleRow->addStretch(1);
    auto* descriptionCell = new QVBoxLayout;
    descriptionCell->setSpacing(2);
    descriptionCell->addWidget(m_description);
    descriptionCell->addWidget(m_toggleRow);
    // Aligned to the top, so that the label stays beside the first line when the description is
    // shown whole.
    grid->addWidget(label(tr("Description")), 3, 0, Qt::AlignTop);
    grid->addLayout(descriptionCell, 3, 1);

    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    layout->addLayout(headingRow);
    layout->addLayout(grid);
    return box;
}

QWidget* LocaleRemovalSheet::buildConfirmation()
{
    const QString code = m_removal->code();
    auto* part = new QWidget(this);
    // The code is the only markup: escaped, set in bold in the fixed-width face.
    const QString shownCode = QStringLiteral("<b style=\"font-family:'%1'\">%2</b>")
                                  .arg(textstyle::monospaced(TextStyle::Body).family().toHtmlEscaped(),
                                       code.toHtmlEscaped());
    auto* prompt = new QLabel(tr("Type the locale code %1 to confirm:").arg(shownCode), part);
    prompt->setObjectName(QStringLiteral("confirmationPrompt"));
    prompt->setTextFormat(Qt::RichText);
    // The accessible name uses the plain code, since the visible text carries markup that a screen
    // reader should not be given.
    prompt->setAccessibleName(tr("Type the locale code %1 to confirm").arg(code));
    auto* copy = namedButton(tr("Copy code"), QStringLiteral("copyCodeButton"), part);
    copy->setIcon(symbols::icon(QStringLiteral("doc.on.doc"), ColorRole::Primary));
    copy->setToolTip(plainToolTip(tr("Copy %1 to the clipboard").arg(code)));
    // The code is captured by value, so the handler does not depend on this function's local
    // variable.
    connect(copy, &QPushButton::clicked, this, [code] { desktop::copyText(code); });
    auto* row = new QHBoxLayout;
    row->addWidget(prompt);
    row->addStretch(1);
    row->addWidget(copy);

    m_confirmationField = new QLineEdit(part);
    m_confirmationField->setObjectName(QStringLiteral("confirmationField"));
    m_confirmationField->setPlaceholderText(code);
    m_confirmationField->setAccessibleName(prompt->accessibleName());
    // The text has to match a code, so input methods are asked not to capitalise it or to suggest
    // other words.
    m_confirmationField->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    // Whether the delete button can be pressed depends on the text, so each change of it runs
    // render().
    connect(m_confirmationField, &QLineEdit::textChanged, this, &LocaleRemovalSheet::render);

    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addLayout(row);
    column->addWidget(m_confirmationField);
    return part;
}

QWidget* LocaleRemovalSheet::buildFooter()
{
    const QString code = m_removal->code();
    auto* footer = new QWidget(this);
    auto* note = new SymbolTextLabel(
        QStringLiteral("exclamationmark.triangle.fill"),
        tr("Removes this locale's listing (title, subtitle, keywords, description, promo text, URLs) and its release "
           "notes from App Store Connect. This can't be undone."),
        ColorRole::Orange, TextStyle::Caption, footer);
    note->setObjectName(QStringLiteral("removalNote"));

    // An ordinary button: filled with the accent, Cancel would look like what Return does, and Return in the field
    // does nothing.
    auto* cancel = namedButton(tr("Cancel"), QStringLiteral("cancelButton"), footer);
    // Made before anything can call render() or press the delete button, as both ask m_work
    // whether the run was stopped.
    m_work = new SheetWork(*this, cancel);
    connect(m_work, &SheetWork::changed, this, &LocaleRemovalSheet::render);
    // Goes through the overridden reject(), so Cancel during a run does not simply close the
    // sheet: SheetWork has its say first.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // No shortcut of any kind: a deletion that cannot be undone is only ever a press of this button itself (a click,
    // or Space or Return while it has the focus).
    m_deleteButton = namedButton(tr("Delete %1").arg(code), QStringLiteral("deleteButton"), footer);
    m_deleteButton->setIcon(symbols::icon(QStringLiteral("trash"), ColorRole::Red));
    tint::text(m_deleteButton, ColorRole::Red);
    // Laid over the button while a removal runs, in place of its text and icon. It lets mouse
    // events through, so it never comes between the pointer and the button.
    m_deletingContent = new QWidget(m_deleteButton);
    m_deletingContent->setObjectName(QStringLiteral("deletingContent"));
    m_deletingContent->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* deleting = new QHBoxLayout(m_deletingContent);
    deleting->setContentsMargins(8, 0, 8, 0);
    deleting->setSpacing(6);
    auto* spinner = new BusySpinner(m_deletingContent);
    deleting->addStretch(1);
    deleting->addWidget(spinner);
    deleting->addWidget(styledLabel(tr("Deleting…"), TextStyle::Body, ColorRole::Secondary, m_deletingContent));
    deleting->addStretch(1);
    auto* overlay = new QHBoxLayout(m_deleteButton);
    overlay->setContentsMargins(0, 0, 0, 0);
    overlay->addWidget(m_deletingContent);
    m_deletingContent->hide();
    // Wide enough for both faces, so the footer does not shift when the removal starts. With 110
    // for the button's own text and 104 for the spinner's row, the minimum is max(110, 104 + 16) =
    // 120.
    m_deleteButton->setMinimumWidth(std::max(m_deleteButton->sizeHint().width(),
                                             m_deletingContent->sizeHint().width() + 16));
    connect(m_deleteButton, &QPushButton::clicked, this, [this] {
        // Asked again at the click, since a deletion should rest on the state at this moment and
        // not on when the button was last drawn. The returned task is not awaited: the coroutine
        // starts at once and carries on after the handler returns.
        if (m_removal->canRun(m_confirmationField->text()) && !m_work->isStopped())
            remove();
    });

    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(20, 12, 20, 12);
    column->setSpacing(10);
    m_work->placeNotice(column, 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(note, 1);
    row->addWidget(cancel, 0, Qt::AlignVCenter);
    row->addWidget(m_deleteButton, 0, Qt::AlignVCenter);
    column->addLayout(row);
    return footer;
}

void LocaleRemovalSheet::renderPreview()
{
    const Localization& loc = m_removal->localization();
    // A locale App Store Connect holds only half of (this run's first delete taken, or an earlier run's): the removal
    // finishes the one begun.
    const QString code = m_removal->code();
    const QString name = localenames::englishName(code);
    // The deleted check comes first, so a record that is gone is not asked whether it was partly
    // removed; it gets the ordinary sentence.
    m_detail->setText(!loc.isDeleted() && loc.isPartlyRemoved()
                          ? pushcheck::finishesRemoval(name, code)
                          : tr("Deletes %1 (%2) from App Store Connect — this cannot be undone.").arg(name, code));
    m_unpushedBadge->setVisible(m_removal->hasUnpushedChanges());
    m_title->setText(orDash(loc.title()));
    m_subtitle->setText(orDash(loc.subtitle()));
    m_keywords->setText(orDash(loc.keywords()));
    const localeremoval::DescriptionPreview preview =
        localeremoval::descriptionPreview(loc.appDescription(), m_showFullDescription);
    // The line limit goes with the text chosen above: two lines while collapsed, and 0 when the
    // description is shown whole.
    m_description->setMaxLines(m_showFullDescription ? 0 : 2);
    m_description->setFullText(preview.text);
    m_toggleRow->setVisible(preview.offersToggle);
    m_toggle->setText(m_showFullDescription ? tr("Collapse") : tr("Show full"));
    m_characterCount->setText(tr("(%1)").arg(text::countedNoun(preview.characters, tr("character"))));
}

QCoro::Task<> LocaleRemovalSheet::remove()
{
    // The sheet may be destroyed while the coroutine is suspended. What the run needs is therefore
    // held in local variables, and after the wait the members are touched only if this pointer is
    // still set.
    const QPointer<LocaleRemovalSheet> self(this);
    const std::shared_ptr<LocaleRemoval> removal = m_removal;
    // Named, not a temporary in the co_await: g++ 12 has destroyed such a temporary twice.
    const std::shared_ptr<WorkStop> stop = m_work->begin();
    co_await removal->run(stop);
    // A stopped run hands over a notice that says how far the deletion got. A run that was not
    // stopped passes an empty one, because success closes the sheet and a failure appears in the
    // error line.
    if (self)
        m_work->end(m_work->isStopped() ? stoppedRemoval() : QString());
}

// Words the outcome of a run that Cancel interrupted. The order of the tests matters: an unknown
// outcome comes first, because nothing definite can be said then, and a finished removal comes
// before the half-finished one, so that the advice to remove the locale again is given only when
// something is left to do. A failure without a message gives an empty notice.
QString LocaleRemovalSheet::stoppedRemoval() const
{
    const QString code = m_removal->code();
    // Its answer lost: the failure says so, and what is done to find out.
    if (m_removal->isNotKnown())
        return m_removal->errorMessage().value_or(QString());
    if (m_removal->isDone())
        return tr("App Store Connect had already removed %1 when Cancel came; it is removed here too.").arg(code);
    if (m_removal->appInfoDeleted()) {
        return tr("App Store Connect had already deleted the name, subtitle and privacy policy URL of %1 when Cancel "
                  "came, and its version texts are still there: its removal is not finished, and no push sends it. "
                  "Remove the locale again to finish.")
            .arg(code);
    }
    // Refused, or its answer lost: the failure says which.
    return m_removal->errorMessage().value_or(QString());
}

// Cancel, Escape and the window's close button all arrive here, so this one check covers each way
// of dismissing the sheet. Completion uses accept() and is not held back by it.
void LocaleRemovalSheet::reject()
{
    if (m_work->mayClose())
        QDialog::reject();
}

void LocaleRemovalSheet::render()
{
    const bool running = m_removal->isRunning();
    // Locked while the removal runs, so the confirmed code cannot change under it, and also once
    // the run has been stopped, when the sheet takes no further attempt.
    m_confirmationField->setEnabled(!running && !m_work->isStopped());
    m_deleteButton->setEnabled(m_removal->canRun(m_confirmationField->text()) && !m_work->isStopped());
    // The text and icon are cleared while running because the spinner's row is drawn over the same
    // place.
    m_deleteButton->setText(running ? QString() : tr("Delete %1").arg(m_removal->code()));
    m_deleteButton->setIcon(running ? QIcon() : symbols::icon(QStringLiteral("trash"), ColorRole::Red));
    // With its text cleared the button would have no name for a screen reader, so it gets one for
    // the length of the run. The empty name afterwards lets the button's own text serve again.
    m_deleteButton->setAccessibleName(running ? tr("Deleting…") : QString());
    m_deletingContent->setVisible(running);
    // Once Cancel has stopped the run, its notice says what became of it, the failure included: said once.
    const std::optional<QString> error = m_work->isStopped() ? std::nullopt : m_removal->errorMessage();
    m_errorLabel->setText(error.value_or(QString()));
    // Shown only when there is an error, so an empty line takes no room. When one appears, the
    // layout asks for more height and keepRoomForContent() raises the sheet's minimum.
    m_errorLabel->setVisible(error.has_value());
}
