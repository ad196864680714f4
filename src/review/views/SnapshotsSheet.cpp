/*
 * Saves, restores and deletes named captures of an app's listing texts; SnapshotManager does the
 * work on the records and a SnapshotList model supplies the rows. Restore and delete take two
 * steps: a row's button opens a message box and notes the target in a member, and the box's
 * finished signal takes the target back and acts on it. Results, except a successful delete,
 * appear in one banner. Its state includes m_restoreTouchedCount, which must be set before
 * showBanner(), because that method reads it to decide whether the banner times out. The list is
 * redrawn by the model's signals, not by the actions themselves.
 */
#include "review/views/SnapshotsSheet.h"

#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "model/records/MetadataSnapshot.h"
#include "nav/Shortcuts.h"
#include "platform/text/Text.h"
#include "review/SnapshotList.h"
#include "review/SnapshotManager.h"
#include "ui/content/SheetKeyboard.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/RowWidgetList.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/TintedPanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr QSize kSnapshotsMinimumSize{520, 420};
constexpr QSize kSnapshotsIdealSize{720, 600};

const TintedPanel::Look kSuccessLook{ColorRole::Green, 0.08, ColorRole::Green, 0, 0};
const TintedPanel::Look kErrorLook{ColorRole::Red, 0.08, ColorRole::Red, 0, 0};

// The model gives out a record's address as an integer, which is cast back here. Pass only an
// index of an existing row: one without data yields 0, and the row functions use the pointer
// without a test.
MetadataSnapshot* snapshotOf(const QModelIndex& index)
{
    return reinterpret_cast<MetadataSnapshot*>(index.data(RecordListModel::RecordRole).value<quintptr>());
}

} // namespace

// The button to Markets takes m_banner as its parent, so m_banner must be declared before it in
// the class. The row list gets two callbacks, one that makes a row's widget and one that refreshes
// it for its snapshot.
SnapshotsSheet::SnapshotsSheet(AppRecord& app, ModelContext& context, Options options, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_context(context)
    , m_options(std::move(options))
    , m_list(new SnapshotList(context, app.ascId(), this))
    , m_name(new QLineEdit(this))
    , m_save(new QPushButton(tr("Save current state"), this))
    , m_banner(new Banner(kSuccessLook, this))
    , m_reviewInMarkets(new QPushButton(tr("Review in Markets"), m_banner))
    , m_listArea(new QStackedWidget(this))
    , m_empty(new EmptyStatePanel(QStringLiteral("archivebox"), tr("No snapshots yet"),
                                  tr("Saved snapshots show up here. Use them as an undo buffer before risky edits.")))
    , m_rows(new RowWidgetList([this](const QModelIndex& index, QWidget* p) { return makeRow(snapshotOf(index), p); },
                               [this](QWidget* row, const QModelIndex& index) { showRow(row, snapshotOf(index)); }))
    , m_footerCount(styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, this))
{
    setObjectName(QStringLiteral("snapshotsSheet"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Snapshots"));
    setMinimumSize(kSnapshotsMinimumSize);
    resize(kSnapshotsIdealSize);
    // Options left unset get the real timer and clock; a caller that passes its own decides when
    // banners expire and what time a snapshot carries. With `this` as its context, the timer drops
    // the task if the sheet is destroyed first.
    if (!m_options.schedule) {
        m_options.schedule = [this](std::chrono::milliseconds delay, std::function<void()> task) {
            QTimer::singleShot(delay, this, std::move(task));
        };
    }
    if (!m_options.now)
        m_options.now = [] { return QDateTime::currentDateTimeUtc(); };

    auto* header = new QVBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(2);
    header->addWidget(styledLabel(tr("Snapshots"), TextStyle::Title2, ColorRole::Primary, this, QFont::Bold));
    auto* intro = styledLabel(
        tr("Save a named point-in-time capture of every locale's metadata. Restore any snapshot to roll back."),
        TextStyle::Caption, ColorRole::Secondary, this);
    intro->setWordWrap(true);
    header->addWidget(intro);

    m_name->setObjectName(QStringLiteral("nameField"));
    m_name->setPlaceholderText(tr("Optional name — press Return to save with today's date and time"));
    m_name->setAccessibleName(tr("Snapshot name"));
    m_name->setAccessibleDescription(
        tr("Leave blank and press Return to save using the current date and time, or type a name first."));
    m_save->setObjectName(QStringLiteral("saveButton"));
    tint::prominent(m_save, QStringLiteral("archivebox.fill"));
    connect(m_save, &QPushButton::clicked, this, &SnapshotsSheet::save);
    // Return in the field saves, as the prominent button beside it says; the sheet's default button must not take
    // the key as well and close it.
    // Only the button is disabled for an app without locales: Return in the field still saves, a snapshot of none.
    sheetkeyboard::takesReturn(*m_name);
    // Sends the field's key presses through eventFilter() before the field itself sees them.
    m_name->installEventFilter(this);
    auto* saveRow = new QHBoxLayout;
    saveRow->setContentsMargins(16, 16, 16, 16);
    saveRow->setSpacing(8);
    saveRow->addWidget(m_name, 1);
    saveRow->addWidget(m_save);

    m_banner->setObjectName(QStringLiteral("banner"));
    m_reviewInMarkets->setObjectName(QStringLiteral("reviewInMarketsButton"));
    m_reviewInMarkets->setToolTip(
        tr("Switch to the Markets workspace to inspect the restored fields and push when ready (%1).")
            .arg(shortcuts::label(shortcuts::workspace(AppView::markets))));
    tint::prominent(m_reviewInMarkets, QStringLiteral("globe"));
    // The callback runs before accept(), while the sheet is still open. It is optional, and
    // renderBanner() hides the button when there is none.
    connect(m_reviewInMarkets, &QPushButton::clicked, this, [this] {
        if (m_options.onReviewInMarkets)
            m_options.onReviewInMarkets();
        accept();
    });
    m_banner->setPadding(QMargins(16, 8, 16, 8), 10);
    m_banner->addAction(m_reviewInMarkets, Qt::AlignVCenter);

    m_empty->setObjectName(QStringLiteral("noSnapshotsPanel"));
    m_rows->setObjectName(QStringLiteral("snapshotList"));
    m_rows->setAccessibleName(tr("Snapshots"));
    m_rows->setModel(m_list);
    m_rows->setFrameShape(QFrame::NoFrame);
    // Rows act through their own buttons, so a selection would have no meaning here.
    m_rows->setSelectionMode(QAbstractItemView::NoSelection);
    // Both pages were made without a parent; the stack takes ownership of them here. renderList()
    // picks the one to show.
    m_listArea->addWidget(m_empty);
    m_listArea->addWidget(m_rows);

    m_footerCount->setObjectName(QStringLiteral("countLabel"));
    auto* done = new QPushButton(tr("Done"), this);
    done->setObjectName(QStringLiteral("doneButton"));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    footer->addWidget(m_footerCount);
    footer->addStretch(1);
    footer->addWidget(done);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(horizontalDivider(this));
    column->addLayout(saveRow);
    column->addWidget(horizontalDivider(this));
    column->addWidget(m_banner);
    column->addWidget(m_listArea, 1);
    column->addWidget(horizontalDivider(this));
    column->addLayout(footer);

    // renderList() needs only the number of rows, so these two signals and the reset are enough.
    // New contents of an existing row go through the list's showRow() callback instead.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_list, signal, this, &SnapshotsSheet::renderList);
    connect(m_list, &QAbstractItemModel::modelReset, this, &SnapshotsSheet::renderList);
    // The save button follows the app's locales; a deleted app closes the sheet.
    auto* locales = new RecordWatch(app, RecordType::Localization, FieldSet(), this);
    // The button depends only on whether the app has locales at all, so no field of theirs is
    // named in the watch.
    connect(locales, &RecordWatch::changed, this, &SnapshotsSheet::renderSaveButton);
    auto* self = new RecordWatch(app, FieldSet(), this);
    connect(self, &RecordWatch::changed, this, [this] {
        if (m_app.isDeleted())
            reject();
    });

    // Brings the sheet to a consistent state before it is first shown: the button matches the
    // app's locales, the banner is hidden because it has no text yet, and the right page of the
    // list is in front.
    renderSaveButton();
    renderBanner();
    renderList();
}

SnapshotsSheet::~SnapshotsSheet() = default;

QString SnapshotsSheet::bannerText() const
{
    return m_bannerText;
}

bool SnapshotsSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_name && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // An enabled button is clicked, so the key takes the same path as the mouse. click()
            // does nothing on a disabled button, which is why save() is called directly in that
            // case.
            if (m_save->isEnabled())
                m_save->click();
            else
                save();
            // Consumes the key, so that neither the field nor the dialog acts on it a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SnapshotsSheet::save()
{
    if (m_app.isDeleted())
        return;
    // The field's text may be blank; savedName() gets the time as well, so it can make a dated
    // name. The result is used for both the capture and the message, which therefore always agree.
    const QString name = snapshottext::savedName(m_name->text(), m_options.now());
    const SnapshotManager::Captured captured = SnapshotManager::capture(m_app, name, m_context, m_options.now());
    // Cleared after a failure too; the name can still be read in the banner.
    m_name->clear();
    // Must come before showBanner(). A count left by an earlier restore, say 3, would keep this
    // banner from timing out and show the button to Markets beside a message about saving.
    m_restoreTouchedCount = 0;
    if (captured.saveFailure)
        showBanner(tr("Couldn't save snapshot '%1': %2").arg(name, *captured.saveFailure), true);
    else
        showBanner(tr("Snapshot '%1' saved.").arg(name), false);
}

// Only asks; performRestore() does the work once the box has closed with "Restore". The target is
// noted in a member while the box is open.
void SnapshotsSheet::confirmRestore(MetadataSnapshot* snapshot)
{
    m_restoreTarget = snapshot;
    QString message = snapshottext::restoreMessage(m_list->localeCount(*snapshot), snapshot->name(), m_app.storefront());
    // Counted before the question is put, so that the user learns what would be replaced; with 0
    // the paragraph is left out. The name it promises comes from beforeRestoringName(), which
    // performRestore() uses too, so the saved copy can be found under that name.
    const qsizetype unpushed = SnapshotManager::unpushedLocalesReplaced(*snapshot, m_app).size();
    if (unpushed > 0) {
        message += QStringLiteral("\n\n")
                   + tr("This replaces unpushed edits in %1. The current state is saved first as '%2', so restoring "
                        "that snapshot undoes this.")
                         .arg(text::countedNoun(unpushed, tr("locale")),
                              snapshottext::beforeRestoringName(snapshot->name()));
    }
    auto* box = new QMessageBox(QMessageBox::Question, tr("Restore this snapshot?"), message, QMessageBox::NoButton,
                                this);
    box->setObjectName(QStringLiteral("restoreConfirmation"));
    // The message contains a name the user typed. With Qt's automatic detection, a name with HTML
    // tags in it would be rendered instead of shown as typed.
    box->setTextFormat(Qt::PlainText);
    QPushButton* restore = box->addButton(tr("Restore"), QMessageBox::AcceptRole);
    restore->setObjectName(QStringLiteral("confirmRestoreButton"));
    QPushButton* cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // A restore writes over the editable texts, so a stray Return must not be what starts it.
    SheetPresenter::markDefault(cancel);
    // finished arrives however the box is closed, by a button or by Escape. The exchange empties
    // the member on each of these ways, so no target is left over for a later box.
    connect(box, &QDialog::finished, this, [this, box, restore] {
        MetadataSnapshot* target = std::exchange(m_restoreTarget, nullptr);
        // The record may have been deleted while the box was open, so it is tested now and not
        // only when the question was put.
        if (box->clickedButton() == restore && target && !target->isDeleted())
            performRestore(*target);
    });
    SheetPresenter::of(this).present(box);
}

// Works like confirmRestore(), but with a target member of its own, so the two questions cannot
// take each other's snapshot. The message names the snapshot, since the rows behind the box may
// look alike.
void SnapshotsSheet::confirmDelete(MetadataSnapshot* snapshot)
{
    m_deleteTarget = snapshot;
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Delete this snapshot?"),
                                tr("Removes '%1' from your local snapshot history. This can't be undone — but your "
                                   "live metadata is untouched.")
                                    .arg(snapshot->name()),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("deleteConfirmation"));
    box->setTextFormat(Qt::PlainText);
    QPushButton* remove = box->addButton(tr("Delete"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("confirmDeleteButton"));
    QPushButton* cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // A destructive action is never what Return picks.
    SheetPresenter::markDefault(cancel);
    // The button itself is compared, not the result code: for buttons added with their own text,
    // QMessageBox does not promise a meaningful code.
    connect(box, &QDialog::finished, this, [this, box, remove] {
        MetadataSnapshot* target = std::exchange(m_deleteTarget, nullptr);
        if (box->clickedButton() == remove && target && !target->isDeleted())
            performDelete(*target);
    });
    SheetPresenter::of(this).present(box);
}

void SnapshotsSheet::performRestore(MetadataSnapshot& snapshot)
{
    // The app may have gone while the question was open.
    if (m_app.isDeleted())
        return;
    // The last argument names the copy of the current state that is saved first; it is made from
    // the restored snapshot's name in the same way as in the question.
    const SnapshotManager::Restored restored = SnapshotManager::restore(
        snapshot, m_app, m_context, m_options.now(), snapshottext::beforeRestoringName(snapshot.name()));
    const qsizetype touched = restored.locales.size();
    // Stored before any banner is drawn. With 2 locales touched the success banner stays and
    // offers the way to Markets; with 0 it times out and the button stays hidden.
    m_restoreTouchedCount = int(touched);
    // Tested before the count, because a restore can have touched locales and still fail to be
    // saved; that must not be reported as a success.
    if (restored.saveFailure) {
        showBanner(tr("Couldn't save the restore of '%1': %2").arg(snapshot.name(), *restored.saveFailure), true);
    } else if (touched > 0) {
        showBanner(tr("Restored '%1' into %2. Nothing is on the store yet — review and push to ship.")
                       .arg(snapshot.name(), text::countedNoun(touched, tr("locale"))),
                   false);
    } else {
        showBanner(tr("Nothing to restore — everything already matches '%1'.").arg(snapshot.name()), false);
    }
}

void SnapshotsSheet::performDelete(MetadataSnapshot& snapshot)
{
    // Copied first, because the record should not be read any more once remove() has run.
    const QString name = snapshot.name();
    // Only a failure is announced. A success leaves the banner alone, so a restore's banner with
    // its button to Markets survives the deletion of some snapshot. After a failure the count is
    // zeroed, or that button would appear beside the error.
    if (const std::optional<QString> failure = SnapshotManager::remove(snapshot, m_context)) {
        m_restoreTouchedCount = 0;
        showBanner(tr("Couldn't delete snapshot '%1': %2").arg(name, *failure), true);
    }
}

void SnapshotsSheet::showBanner(const QString& message, bool isError)
{
    // Numbers the banners so that timers can be told apart. If banner 1 is waiting to expire when
    // a save shows banner 2, the first timer finds 2 instead of its own 1 and does nothing; the
    // second one clears the banner.
    const int token = ++m_bannerToken;
    m_bannerText = message;
    m_bannerError = isError;
    renderBanner();
    // A restore that changed locales keeps its banner (and its way to Markets); a failure stays until dealt
    // with. Only a newer banner or closing the sheet removes them.
    if (m_restoreTouchedCount != 0 || isError)
        return;
    // The task holds a QPointer because a schedule function supplied by the caller may run it
    // after the sheet is gone.
    m_options.schedule(m_options.bannerDelay, [sheet = QPointer<SnapshotsSheet>(this), token] {
        // An older banner's timer finds a newer token and leaves that banner alone.
        if (sheet && sheet->m_bannerToken == token)
            sheet->clearBanner();
    });
}

// Resets all three values, the count included: with only the text cleared, a later banner would
// inherit the count and never expire.
void SnapshotsSheet::clearBanner()
{
    m_bannerText.clear();
    m_bannerError = false;
    m_restoreTouchedCount = 0;
    renderBanner();
}

// Draws from the members alone and changes none of them, so it may be called at any time; whoever
// changes the banner's state must call it afterwards.
void SnapshotsSheet::renderBanner()
{
    m_banner->setVisible(!m_bannerText.isEmpty());
    m_banner->setLook(m_bannerError ? kErrorLook : kSuccessLook);
    m_banner->setMessage(m_bannerError ? QStringLiteral("xmark.octagon.fill") : QStringLiteral("checkmark.circle.fill"),
                         m_bannerText, m_bannerError ? ColorRole::Red : ColorRole::Green);
    // Takes both a restore that changed something and a caller that supplied the callback; without
    // the callback the button would merely close the sheet.
    m_reviewInMarkets->setVisible(m_restoreTouchedCount >= 1 && bool(m_options.onReviewInMarkets));
}

void SnapshotsSheet::renderSaveButton()
{
    const bool hasLocales = !m_app.localizations().isEmpty();
    m_save->setEnabled(hasLocales);
    m_save->setToolTip(hasLocales ? tr("Capture every locale's metadata as it stands right now. Restorable later.")
                                  : tr("Pull this app's localizations from ASC before saving a snapshot."));
}

void SnapshotsSheet::renderList()
{
    const int count = m_list->rowCount();
    // The two pages are of unrelated pointer types, so the cast gives the conditional expression a
    // common one.
    m_listArea->setCurrentWidget(count == 0 ? static_cast<QWidget*>(m_empty) : m_rows);
    m_footerCount->setText(text::countedNoun(count, tr("snapshot")));
}

// Makes the widgets without their texts and leaves those to showRow(), so the first drawing and
// later refreshes take the same path. showRow() finds the labels and buttons by their object
// names, so a name changed here must be changed there as well.
QWidget* SnapshotsSheet::makeRow(MetadataSnapshot* snapshot, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("snapshotRow"));
    auto* outer = new QVBoxLayout(row);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(10);
    auto* icon = new SymbolLabel(QStringLiteral("archivebox"), ColorRole::Secondary, TextStyle::Body, row);
    icon->setFixedWidth(22);
    line->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The name is the user's own text, shown as typed. However long it is, it takes only the room the row has
    // left and ends in "…" there: every row is as wide as the first one made wants, so a name that asked for its
    // whole width would push every row's buttons past the sheet's edge.
    auto* name = new ElidedLabel(QString(), row);
    QFont nameFont = textstyle::font(TextStyle::Body);
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    tint::text(name, ColorRole::Primary);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setObjectName(QStringLiteral("nameLabel"));
    texts->addWidget(name);
    auto* detail = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, row);
    detail->setObjectName(QStringLiteral("detailLabel"));
    texts->addWidget(detail);
    line->addLayout(texts, 1);
    auto* restore = new QPushButton(symbols::icon(QStringLiteral("arrow.uturn.backward")), tr("Restore"), row);
    restore->setObjectName(QStringLiteral("restoreButton"));
    // Both buttons keep the pointer passed to makeRow(), and showRow() does not connect them
    // again. A row must therefore stay with the snapshot it was made for.
    connect(restore, &QPushButton::clicked, this, [this, snapshot] { confirmRestore(snapshot); });
    line->addWidget(restore);
    auto* remove = new QPushButton(symbols::icon(QStringLiteral("trash"), ColorRole::Red), QString(), row);
    remove->setObjectName(QStringLiteral("deleteButton"));
    remove->setFlat(true);
    remove->setToolTip(tr("Delete this snapshot"));
    connect(remove, &QPushButton::clicked, this, [this, snapshot] { confirmDelete(snapshot); });
    line->addWidget(remove);
    outer->addLayout(line);
    outer->addWidget(horizontalDivider(row));
    showRow(row, snapshot);
    return row;
}

// Expects a row made by makeRow(): the children are looked up by name and used without a test for
// null.
void SnapshotsSheet::showRow(QWidget* row, MetadataSnapshot* snapshot)
{
    auto* name = row->findChild<QLabel*>(QStringLiteral("nameLabel"));
    name->setText(snapshot->name());
    // The label may have cut the name short, so the tooltip carries all of it, passed through
    // plainToolTip() because Qt would otherwise read a name with tags as rich text.
    name->setToolTip(plainToolTip(snapshot->name()));
    row->findChild<QLabel*>(QStringLiteral("detailLabel"))
        ->setText(snapshottext::rowLine(snapshot->createdAt(), m_list->localeCount(*snapshot)));
    row->setAccessibleName(snapshot->name());
    row->findChild<QPushButton*>(QStringLiteral("restoreButton"))
        ->setAccessibleName(tr("Restore snapshot %1").arg(snapshot->name()));
    // The delete button has an icon and no text, so a screen reader depends on this name, and the
    // snapshot's own name tells one row's button from the next.
    row->findChild<QPushButton*>(QStringLiteral("deleteButton"))
        ->setAccessibleName(tr("Delete snapshot %1").arg(snapshot->name()));
}
