/*
 * Keeps one app's panels for the current locale in a filtered list model, and imports, reorders,
 * deletes and edits them through the model context, saving after each change. The list model's
 * change signals are passed on as slotsChanged. Because the list catches up with the context only
 * at the end of a turn, slotList drops deleted records itself and nextIndex asks the context
 * directly. Both toasts go through show, which fills the state and starts a timer, and through
 * expireToasts, which clears it by the injected clock. Command states, titles and badge texts are
 * worked out afresh on each call, so they follow the panels, locales and AI task without being
 * refreshed.
 */
#include "previews/PreviewsController.h"

#include "ai/core/AIService.h"
#include "clients/secrets/KeychainStore.h"
#include "model/ModelContext.h"
#include "model/Query.h"
#include "model/RecordListModel.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"
#include "platform/system/Log.h"
#include "platform/text/Text.h"
#include "previews/GalleryRowText.h"
#include "previews/ScreenshotImport.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace {

const QString kLog = QStringLiteral("Previews");

// Why a file was skipped, for the log (in English, whatever the program's language).
QString skipReason(screenshotimport::Skip why)
{
    // There is no default label, so a compiler can warn when a Skip value is added and not
    // handled. The unreadable case leaves the switch for the return below, which also gives the
    // function a value on every path.
    switch (why) {
    case screenshotimport::Skip::notTaken:
        return QStringLiteral("not a PNG, JPEG or HEIC file");
    case screenshotimport::Skip::notRegularFile:
        return QStringLiteral("not a regular file");
    case screenshotimport::Skip::tooLarge:
        return QStringLiteral("larger than 64 MiB");
    case screenshotimport::Skip::unreadable:
        break;
    }
    return QStringLiteral("unreadable");
}

// The toast's line for the files skipped for one reason; %1 names them.
QString skipLine(screenshotimport::Skip why)
{
    switch (why) {
    case screenshotimport::Skip::notTaken:
        return PreviewsController::tr("Skipped, not PNG, JPEG or HEIC files: %1");
    case screenshotimport::Skip::notRegularFile:
        return PreviewsController::tr("Passed over, not regular files: %1");
    case screenshotimport::Skip::tooLarge:
        return PreviewsController::tr("Skipped, larger than 64 MiB: %1");
    case screenshotimport::Skip::unreadable:
        break;
    }
    return PreviewsController::tr("Skipped, unreadable: %1");
}

// The codes are captured by value because the model keeps the filter after this call returns. A
// filter therefore stays with the locale it was made for, and setLocale has to install a new one.
// The cast relies on the model holding PreviewSlot records alone, which the constructor asks for
// through options.type.
RecordListModel::Filter panelsOf(const QString& ascId, const QString& locale)
{
    return [ascId, locale](const Record& record) {
        const auto& slot = static_cast<const PreviewSlot&>(record);
        return slot.appAscId() == ascId && slot.locale() == locale;
    };
}

// The gallery's rows: a row's text, accessible label and hover help are the panel's title, its label with
// what it still misses, and that hint.
class PanelListModel : public RecordListModel {
public:
    using RecordListModel::RecordListModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const PreviewSlot* slot = at<PreviewSlot>(index.row());
        if (!slot || !index.isValid())
            return RecordListModel::data(index, role);
        switch (role) {
        case Qt::DisplayRole:
            return GalleryRowText::title(*slot);
        case Qt::AccessibleTextRole:
            return GalleryRowText::accessibilityText(*slot);
        case Qt::ToolTipRole:
            if (const std::optional<QString> hint = GalleryRowText::missingHint(*slot))
                return *hint;
            // An empty variant means no tooltip, so a panel that misses nothing shows none.
            return {};
        default:
            return RecordListModel::data(index, role);
        }
    }
};

} // namespace

PreviewsController::PreviewsController(AppRecord& app, ModelContext& context, Clock now, QObject* parent)
    : QObject(parent), m_app(app), m_context(context), m_now(std::move(now)), m_locale(app.primaryLocale())
{
    RecordListModel::Options options;
    options.type = RecordType::PreviewSlot;
    options.filter = panelsOf(m_app.ascId(), m_locale);
    options.lessThan = [](const Record& a, const Record& b) {
        return static_cast<const PreviewSlot&>(a).orderIndex() < static_cast<const PreviewSlot&>(b).orderIndex();
    };
    m_slots = new PanelListModel(m_context, options, this);
    // These two signals have the same signature and can share one loop; the three below differ
    // from them and need a connect each.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_slots, signal, this, &PreviewsController::slotsChanged);
    connect(m_slots, &QAbstractItemModel::layoutChanged, this, &PreviewsController::slotsChanged);
    connect(m_slots, &QAbstractItemModel::dataChanged, this, &PreviewsController::slotsChanged);
    connect(m_slots, &QAbstractItemModel::modelReset, this, &PreviewsController::slotsChanged);
    // Both timers call the same slot. It need not know which one fired, since it compares each
    // toast's own hideAt with the clock.
    for (Toast* toast : {&m_importToast, &m_exportToast}) {
        toast->timer = new QTimer(this);
        toast->timer->setSingleShot(true);
        connect(toast->timer, &QTimer::timeout, this, &PreviewsController::expireToasts);
    }
    // The answer is kept in a member, so a key added or removed later is noticed only through
    // refreshOpenRouterKey.
    m_hasKey = KeychainStore::shared().contains(KeychainStore::Key::openRouterApiKey);
}

PreviewsController::~PreviewsController() = default;

QDateTime PreviewsController::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTimeUtc();
}

QList<PreviewSlot*> PreviewsController::slotList() const
{
    QList<PreviewSlot*> list;
    list.reserve(m_slots->rowCount());
    // A panel deleted in this turn leaves the list only when the turn ends.
    for (Record* record : m_slots->records()) {
        if (!record->isDeleted())
            list.append(static_cast<PreviewSlot*>(record));
    }
    return list;
}

// Indexes are numbered per locale, so the locales come interleaved: two locales of two panels each
// arrive with the indexes 0, 0, 1, 1. A caller that needs one locale's run has to pick it out.
QList<PreviewSlot*> PreviewsController::appSlots() const
{
    return m_context.fetch<PreviewSlot>(field("appAscId") == m_app.ascId(), {ascending("orderIndex")});
}

void PreviewsController::setLocale(const QString& code)
{
    if (code == m_locale)
        return;
    // The member changes before the filter and the signals, so that a handler called from either
    // already reads the new locale.
    m_locale = code;
    // The selection is left alone: a stale id selects nothing until the user picks a panel.
    m_slots->setFilter(panelsOf(m_app.ascId(), m_locale));
    emit localeChanged();
    // The stored id is the same, but selectedSlot looks it up in the new locale's list and may now
    // give another panel or none.
    emit selectionChanged();
}

QStringList PreviewsController::availableLocales() const
{
    QStringList codes;
    for (const Localization* localization : m_app.localizations())
        codes.append(localization->locale());
    // With the primary locale as the fallback the list has at least one entry, which keeps
    // otherLocales at 0 or more.
    if (codes.isEmpty())
        return {m_app.primaryLocale()};
    std::sort(codes.begin(), codes.end());
    return codes;
}

Localization* PreviewsController::currentLocalization() const
{
    if (Localization* own = m_app.localization(m_locale))
        return own;
    return m_app.localization(m_app.primaryLocale());
}

QString PreviewsController::aiModel() const
{
    return AIService::defaultModelId(m_context);
}

void PreviewsController::setSelectedSlotId(std::optional<QUuid> id)
{
    if (id == m_selectedId)
        return;
    m_selectedId = id;
    emit selectionChanged();
}

PreviewSlot* PreviewsController::selectedSlot() const
{
    const QList<PreviewSlot*> list = slotList();
    // Without an id the selection is whatever panel comes first, so a reorder can change the
    // result while m_selectedId stays unset.
    if (!m_selectedId)
        return list.isEmpty() ? nullptr : list.first();
    for (PreviewSlot* slot : list) {
        if (slot->id() == *m_selectedId)
            return slot;
    }
    return nullptr;
}

void PreviewsController::setPreviewDevice(PreviewDevicePreset device)
{
    if (device == m_device)
        return;
    m_device = device;
    emit previewDeviceChanged();
}

void PreviewsController::refreshOpenRouterKey()
{
    const bool has = KeychainStore::shared().contains(KeychainStore::Key::openRouterApiKey);
    if (has == m_hasKey)
        return;
    m_hasKey = has;
    emit keyChanged();
}

// An empty task text differs from none: aiBusy tests only whether a value is present, so the end
// of a run has to be reported with an empty optional.
void PreviewsController::setAiRunning(std::optional<QString> task)
{
    if (task == m_aiTask)
        return;
    m_aiTask = std::move(task);
    emit aiChanged();
}

void PreviewsController::setAiError(std::optional<QString> text)
{
    if (text == m_aiError)
        return;
    m_aiError = std::move(text);
    emit aiChanged();
}

qint64 PreviewsController::nextIndex() const
{
    return nextIndex(m_app.ascId(), m_locale);
}

qint64 PreviewsController::nextIndex(const QString& ascId, const QString& locale) const
{
    // Asked of the context, not of the list: the list hears of this turn's inserts only at the end of the turn.
    const PreviewSlot* last = m_context.fetchFirst<PreviewSlot>(field("appAscId") == ascId && field("locale") == locale,
                                                                {descending("orderIndex")});
    // The largest index counts, not the number of panels, because deletes leave gaps: with 0, 1
    // and 4 left the next is 5, whereas the count, 3, would sort the new panel before the last
    // one.
    return last ? last->orderIndex() + 1 : 0;
}

bool PreviewsController::dropHasFiles(const QList<QUrl>& urls)
{
    // One local file is enough, so a drop that mixes files and web links is accepted; an empty
    // drop is not.
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

// The list is taken by value because the coroutine goes on after its caller has returned, when a
// reference could be dangling. The same wait can outlast the controller, which is why a QPointer
// watches it.
QCoro::Task<int> PreviewsController::importFiles(QStringList paths)
{
    QPointer<PreviewsController> self = this;
    // What the import was asked for: a locale switch while a file is read does not move the rest elsewhere.
    const QString ascId = m_app.ascId();
    const QString locale = m_locale;
    int created = 0;
    Skipped skipped;
    for (const QString& path : paths) {
        using Read = std::pair<std::optional<screenshotimport::ReadFile>, screenshotimport::Skip>;
        // Named, not a temporary in the co_await: g++ 12 has destroyed such a temporary's captures twice.
        const std::function<Read()> work = [path] {
            screenshotimport::Skip why = screenshotimport::Skip::unreadable;
            std::optional<screenshotimport::ReadFile> read = screenshotimport::read(path, &why);
            return Read{std::move(read), why};
        };
        // The worker gets its own copy of the path and touches nothing of the controller. Each
        // future is awaited before the next read starts, so panels are made in the order of the
        // paths and only one file is being read at a time.
        QFuture<Read> future = QtConcurrent::run(work);
        auto [file, why] = co_await future;
        // The controller may have been destroyed during the wait. No member may be touched between
        // the co_await and this check.
        if (!self)
            co_return created;
        // The reason in `why` has a meaning only when there is no file. A skipped file does not
        // end the import; its bare name, without the folder, goes to the toast and the log.
        if (!file) {
            const QString name = QFileInfo(path).fileName();
            skipped.append({why, name});
            diag::log(kLog, QStringLiteral("skipped %1: %2").arg(name, skipReason(why)));
            continue;
        }
        // The index is asked for again for each file, so it counts the panels inserted just
        // before: if the largest is 4, three files get 5, 6 and 7. The locale is the one captured
        // at the start, not m_locale.
        auto slot = std::make_unique<PreviewSlot>(ascId, locale, nextIndex(ascId, locale), std::move(file->bytes),
                                                  file->pixelSize.width(), file->pixelSize.height());
        // The unique_ptr is given away here, so later code has to use the pointer that insert
        // returns.
        PreviewSlot* inserted = m_context.insert(std::move(slot));
        ++created;
        // Only the first panel made can pass this test, as it sets the id itself; an id chosen by
        // the user during a wait is kept.
        if (!m_selectedId) {
            m_selectedId = inserted->id();
            emit selectionChanged();
        }
    }
    save();
    showImportToast(created, std::move(skipped));
    co_return created;
}

// Takes the panels out, then puts them back as one block in their old relative order. For A B C D
// E with rows 0 and 3 and destination 3: D is taken and the target stays 3, A is taken and the
// target drops to 2, leaving B C E; inserting A D at 2 gives B C A D E.
void PreviewsController::moveSlots(const QList<int>& rows, int destination)
{
    QList<PreviewSlot*> list = slotList();
    QList<PreviewSlot*> moved;
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    // A row given twice would otherwise take a second panel, the one that slid into the freed
    // position.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // A destination equal to the size is valid and means the end of the list.
    int insertAt = std::clamp(destination, 0, int(list.size()));
    // Going from the highest row down keeps the lower positions valid while panels are taken out;
    // prepend then restores ascending order.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        if (*it < 0 || *it >= list.size())
            continue;
        moved.prepend(list.takeAt(*it));
        // A panel taken from before the target shifts the target one place to the left.
        if (*it < insertAt)
            --insertAt;
    }
    // When no row was in range, nothing is renumbered, stamped or saved.
    if (moved.isEmpty())
        return;
    for (int i = 0; i < moved.size(); ++i)
        list.insert(insertAt + i, moved[i]);
    // The clock is read once, so the whole list gets the same time, including panels whose
    // position did not change.
    const QDateTime stamp = now();
    for (int i = 0; i < list.size(); ++i) {
        list[i]->setOrderIndex(i);
        list[i]->setUpdatedAt(stamp);
    }
    save();
}

void PreviewsController::deleteSlot(PreviewSlot* slot)
{
    if (!slot)
        return;
    // The id is copied first because the panel must not be read once it has been removed.
    const QUuid id = slot->id();
    m_context.remove(slot);
    // Clearing the id makes selectedSlot fall back to the first remaining panel. The other panels
    // keep their indexes, so a gap may remain until the next move.
    if (m_selectedId == id) {
        m_selectedId.reset();
        emit selectionChanged();
    }
    save();
}

void PreviewsController::edit(PreviewSlot& slot, const std::function<void(PreviewSlot&)>& write)
{
    // The stamp comes after the write, so a time set by the callback itself is replaced.
    write(slot);
    slot.setUpdatedAt(now());
    save();
}

void PreviewsController::gestureEnded()
{
    save();
}

void PreviewsController::save()
{
    // A failed save keeps every change pending for the next one and reaches the window's save-failure banner.
    m_context.saveLeavingFailure();
}

void PreviewsController::show(Toast& toast, int count, int ms, Skipped skipped, QString stoppedIn,
                              QList<previewexporter::WithoutScreenshot> withoutScreenshot)
{
    // A call with nothing to tell leaves a toast that is already showing untouched, with its text
    // and its time.
    if (count < 1 && skipped.isEmpty() && stoppedIn.isEmpty())
        return;
    // A newer toast replaces the count and restarts the time; the older timer can no longer hide it.
    toast.count = count;
    toast.skipped = std::move(skipped);
    toast.stoppedIn = std::move(stoppedIn);
    toast.withoutScreenshot = std::move(withoutScreenshot);
    // The time to hide is on the injected clock, while the timer below runs on real time;
    // expireToasts settles any difference between them.
    toast.hideAt = now().addMSecs(ms);
    toast.timer->start(ms);
    emit toastsChanged();
}

void PreviewsController::showImportToast(int count, Skipped skipped)
{
    show(m_importToast, count, kImportToastMs, std::move(skipped));
}

void PreviewsController::showExportToast(int count)
{
    show(m_exportToast, count, kExportToastMs);
}

void PreviewsController::closeExportToast()
{
    if (!m_exportToast.shown())
        return;
    // Moving the deadline to now lets the usual expiry clear the state and emit the signal, so
    // closing by hand and timing out end in the same way.
    m_exportToast.hideAt = now();
    expireToasts();
}

void PreviewsController::expireToasts()
{
    const QDateTime time = now();
    bool changed = false;
    for (Toast* toast : {&m_importToast, &m_exportToast}) {
        if (!toast->shown())
            continue;
        // All the fields that shown() tests have to be cleared, or the toast would stay up with a
        // count of 0.
        if (time >= toast->hideAt) {
            toast->count = 0;
            toast->skipped.clear();
            toast->stoppedIn.clear();
            toast->withoutScreenshot.clear();
            toast->timer->stop();
            changed = true;
        } else if (!toast->timer->isActive()) {
            // The timer ran out before the clock reached the deadline, so it is started again for
            // the rest: 400 ms short means another 400 ms. A timer still running is left alone.
            toast->timer->start(int(std::max<qint64>(1, time.msecsTo(toast->hideAt))));
        }
    }
    // One signal covers both toasts, even when they expire in the same call.
    if (changed)
        emit toastsChanged();
}

QString PreviewsController::importToastText() const
{
    // One line per reason, each naming a few of its files: a long list would outgrow the toast.
    constexpr qsizetype kNamed = 3;
    return importLines(kNamed).join(u'\n');
}

QString PreviewsController::importToastShortText() const
{
    const QString whole = importToastText();
    // A single line fits as it is, for example when nothing was imported and all skipped files
    // share one reason. Otherwise the names give way to counts: both numbers if panels were made,
    // the skipped files alone if none were.
    if (!whole.contains(u'\n'))
        return whole;
    const QString skipped = text::countedNoun(m_importToast.skipped.size(), tr("file"));
    if (m_importToast.count > 0)
        return tr("Imported %1, %2 skipped").arg(text::countedNoun(m_importToast.count, tr("screenshot")), skipped);
    return tr("Skipped %1").arg(skipped);
}

QString PreviewsController::importToastDetails() const
{
    // No reason can have more files than were skipped in total, so this limit never cuts a line
    // short.
    return importLines(m_importToast.skipped.size()).join(u'\n');
}

QStringList PreviewsController::importLines(qsizetype named) const
{
    QStringList lines;
    if (m_importToast.count > 0)
        lines << tr("Imported %1").arg(text::countedNoun(m_importToast.count, tr("screenshot")));
    // One line per reason, in this order, each naming the first `named` of its files.
    using screenshotimport::Skip;
    // A Skip value missing from this list would be counted in the short text but get no line here,
    // so a new one has to be added.
    for (const Skip why : {Skip::notRegularFile, Skip::tooLarge, Skip::unreadable, Skip::notTaken}) {
        QStringList names;
        for (const auto& [reason, name] : m_importToast.skipped) {
            if (reason == why)
                names << name;
        }
        if (names.isEmpty())
            continue;
        // The names are joined in the manner of the user's locale, and mid simply gives all of
        // them when there are fewer than `named`. Five names with a limit of 3 give three names
        // and then "2 more".
        QString list = QLocale().createSeparatedList(names.mid(0, named));
        // Both values go into one arg call, so a file name that itself contains %2 is not mistaken
        // for the placeholder.
        if (names.size() > named)
            list = tr("%1 and %2 more").arg(list, QString::number(names.size() - named));
        lines << skipLine(why).arg(list);
    }
    return lines;
}

QString PreviewsController::exportToastText() const
{
    QStringList lines{exportHeadline()};
    lines << previewexporter::withoutScreenshotLines(m_exportToast.withoutScreenshot);
    return lines.join(u'\n');
}

QString PreviewsController::exportToastShortText() const
{
    const QList<previewexporter::WithoutScreenshot>& without = m_exportToast.withoutScreenshot;
    // Without a warning the full text is the headline alone, already one line.
    if (without.isEmpty())
        return exportToastText();
    // The headline ends in a colon in every warning form, so the summary can follow on the same
    // line. The second argument of tr is a note for translators.
    return tr("%1 %2", "an export's warning in one line: its first line, then the panels it names")
        .arg(exportHeadline(), previewexporter::withoutScreenshotSummary(without));
}

QString PreviewsController::exportToastDetails() const
{
    const QList<previewexporter::WithoutScreenshot>& without = m_exportToast.withoutScreenshot;
    QStringList lines{exportHeadline()};
    // The limit is the number of files, which is at least the number of panels they belong to, so
    // no line counting a remainder is added.
    lines << previewexporter::withoutScreenshotLines(without, without.size());
    return lines.join(u'\n');
}

QString PreviewsController::exportHeadline() const
{
    const QString written = text::countedNoun(m_exportToast.count, tr("PNG"));
    const QList<previewexporter::WithoutScreenshot>& without = m_exportToast.withoutScreenshot;
    const QString missing = QString::number(without.size());
    const QString folder = m_exportToast.stoppedIn;
    // The folder doubles as the mark of a stopped export, so exportStopped has to be given a
    // non-empty one for the stopped wording to appear.
    const bool stopped = !folder.isEmpty();
    // "its" or "their" follows the count, and a lone file is the one without its screenshot, not "1 of them".
    QString line;
    // For 5 files the forms are plain with none missing, "1 of them" with one and "2 of them" with
    // two; a single file that lacks its screenshot takes the second branch. The texts with a
    // folder fill all placeholders in one arg call, so a percent sign in the path is left as it
    // is.
    if (without.isEmpty()) {
        line = stopped ? tr("Export stopped: %1 written to %2").arg(written, folder) : tr("Exported %1").arg(written);
    } else if (m_exportToast.count == 1 && without.size() == 1) {
        line = stopped ? tr("Export stopped: %1 written to %2 without its screenshot:").arg(written, folder)
                       : tr("Exported %1 without its screenshot:").arg(written);
    } else if (without.size() == 1) {
        line = stopped ? tr("Export stopped: %1 written to %2, 1 of them without its screenshot:").arg(written, folder)
                       : tr("Exported %1, 1 of them without its screenshot:").arg(written);
    } else {
        line = stopped ? tr("Export stopped: %1 written to %2, %3 of them without their screenshots:")
                             .arg(written, folder, missing)
                       : tr("Exported %1, %2 of them without their screenshots:").arg(written, missing);
    }
    return line;
}

void PreviewsController::exportFinished(const QStringList& paths,
                                        QList<previewexporter::WithoutScreenshot> withoutScreenshot)
{
    // The paths are stored before the signal so that its handlers read the new export. The signal
    // goes out even when the paths equal the last ones, since a repeated export can write the same
    // names again.
    m_lastExportPaths = paths;
    emit exportChanged();
    // The duration is chosen before the list is moved into show; after the move its emptiness
    // would say nothing.
    const int ms = withoutScreenshot.isEmpty() ? kExportToastMs : kExportWarningToastMs;
    show(m_exportToast, int(paths.size()), ms, {}, {}, std::move(withoutScreenshot));
}

void PreviewsController::exportStopped(const QStringList& paths, const QString& folder,
                                       QList<previewexporter::WithoutScreenshot> withoutScreenshot)
{
    // Only what this export wrote is offered: none, when it stopped before its first file, and never the files
    // of an export before it, which may lie in another folder.
    if (paths != m_lastExportPaths) {
        m_lastExportPaths = paths;
        emit exportChanged();
    }
    const int ms = withoutScreenshot.isEmpty() ? kExportToastMs : kExportWarningToastMs;
    // The folder keeps the toast visible even with a count of 0, so a stop before the first file
    // is still reported.
    show(m_exportToast, int(paths.size()), ms, {}, QDir::toNativeSeparators(folder), std::move(withoutScreenshot));
}

void PreviewsController::setExportError(std::optional<QString> text)
{
    if (text == m_exportError)
        return;
    m_exportError = std::move(text);
    // Shares its signal with the export paths, so a handler has to read both.
    emit exportChanged();
}

PreviewsController::Command PreviewsController::generateHeadlinesCommand() const
{
    // The first failing condition supplies the help text: with no panels and a running AI task,
    // the user is told to add a panel.
    if (slotList().isEmpty())
        return {false, tr("Add at least one screenshot panel before generating headlines.")};
    if (aiBusy())
        return {false, tr("AI is busy — wait for the current batch to finish.")};
    return {true, tr("AI-draft a headline for every panel based on what the screenshot shows.")};
}

PreviewsController::Command PreviewsController::translateCommand() const
{
    if (slotList().isEmpty())
        return {false, tr("Add panels to this locale first, then translate them to other locales.")};
    // Checked before the AI state, because a missing locale needs an action from the user while a
    // busy AI only needs waiting.
    if (otherLocales() < 1)
        return {false, tr("Add a second locale on the Markets tab so there's somewhere to translate to.")};
    if (aiBusy())
        return {false, tr("AI is busy — wait for the current batch to finish.")};
    return {true, tr("Translate this locale's panels into other locales — preserves images, layout, and transforms; "
                     "only the headlines change.")};
}

// The push involves no AI work, so aiBusy is not asked and the command stays available during a
// run.
PreviewsController::Command PreviewsController::applyLayoutCommand() const
{
    if (slotList().isEmpty())
        return {false, tr("Add panels first, then apply this locale's layout to others.")};
    if (otherLocales() < 1)
        return {false, tr("Add a second locale on Markets first, otherwise there's nothing to apply the layout to.")};
    return {true, tr("Push this locale's image, layout, colors, and phone/headline positions to every other locale's "
                     "matching panels — without re-translating any text. Can't be undone.")};
}

PreviewsController::Command PreviewsController::exportCommand() const
{
    if (slotList().isEmpty())
        return {false, tr("Add at least one screenshot panel before exporting.")};
    return {true, tr("Pick device sizes and export App Store-ready PNGs.")};
}

QString PreviewsController::applyLayoutTitle() const
{
    // A title of its own avoids naming a count of zero while the command is disabled.
    if (otherLocales() < 1)
        return tr("Apply layout to other locales");
    return tr("Apply layout to %1").arg(text::countedNoun(otherLocales(), tr("other locale")));
}

bool PreviewsController::showsOverwriteBadge() const
{
    // These are the same two conditions under which applyLayoutCommand is enabled, so the badge
    // shows exactly when the push may run; a change to one belongs in the other.
    return !slotList().isEmpty() && otherLocales() >= 1;
}

QString PreviewsController::overwriteBadgeText() const
{
    // Counts every available locale but one: with three locales the badge says "affects 2". The
    // text makes sense only while showsOverwriteBadge holds.
    return tr("affects %1").arg(otherLocales());
}

QString PreviewsController::overwriteBadgeHelp() const
{
    return tr("Clicking Apply layout will overwrite %1 with this locale's image, colors, and positions.")
        .arg(text::countedNoun(otherLocales(), tr("other locale")));
}

QString PreviewsController::overwriteBadgeAccessibleText() const
{
    return tr("Warning — applying layout will overwrite %1").arg(text::countedNoun(otherLocales(), tr("other locale")));
}

QString PreviewsController::applyLayoutConfirmTitle() const
{
    return tr("Apply this locale's layout to %1?").arg(text::countedNoun(otherLocales(), tr("other locale")));
}
