#pragma once

#include "clients/asc/ASCClient.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AppRecord;
class Localization;
class ModelContext;
class WorkStop;

namespace localeremoval {

// Whether what the user typed confirms removing `locale`: spaces and tabs around it are forgiven (line breaks
// are not), and so is letter case; nothing else is, so "de_DE" or "de-D" never deletes "de-DE".
bool confirmationMatches(const QString& typed, const QString& locale);

// How many characters of a description show before the preview is cut.
inline constexpr qsizetype kPreviewCharacters = 80;

// What the removal sheet shows of a description. Characters are the ones a person sees (an emoji is one).
struct DescriptionPreview {
    QString text;               // "—" for an empty description
    bool offersToggle = false;  // the "Show full" / "Collapse" line shows
    qsizetype characters = 0;

    bool operator==(const DescriptionPreview&) const = default;
};
DescriptionPreview descriptionPreview(const QString& description, bool expanded);

} // namespace localeremoval

// Removes one App Store locale for good: its app-info localization in App Store Connect, then its version
// localization, then the local record, and logs one localeDelete event. Each id is cleared on the record (and
// saved) as soon as its delete succeeds, or is answered 404 (already gone), so a retry after a failure sends only
// what is left; with the app-info half gone, the record is half removed (Localization::partlyRemovedAt) until a run
// finishes it, and no push sends it meanwhile. A run that ends with the locale half removed (its second delete
// refused or not sent) logs that, so does one that Cancel or a quit stopped after the first delete's answer came.
// A local save that fails after the remote deletes leaves the record's deletion and its event pending together
// in the context; a retry only saves again.
//
// While a run goes on it keeps the removal alive (when a shared_ptr owns it), and on success it still calls
// `onCompleted` when nobody is looking. A run whose stop is stopped (its sheet cancelled) ends as a quit ends it:
// a delete already sent is awaited and recorded, and nothing more is sent. It holds the app's run gate, so a pull or
// push of the app never interleaves with it. Each delete is noted on the record, and saved, before it goes out: a
// note the store cannot save sends nothing. One whose answer never came (it timed out, or whoever stopped the run
// stopped waiting for it) leaves the record marked as not confirmed, logged, for the next pull to settle: it removes
// the record when App Store Connect no longer lists the locale. Main thread only.
class LocaleRemoval : public QObject, public std::enable_shared_from_this<LocaleRemoval> {
    Q_OBJECT
    Q_DISABLE_COPY(LocaleRemoval)
public:
    LocaleRemoval(ModelContext& context, AppRecord& app, Localization& localization, ASCClient client,
                  std::function<void()> onCompleted = {}, QObject* parent = nullptr);
    ~LocaleRemoval() override;

    AppRecord& app() const { return m_app; }
    Localization& localization() const { return m_localization; }
    // The code as it was when the removal was made (the record may be gone since).
    const QString& code() const { return m_code; }
    // Any of the record's texts differs from its baseline, those the sheet does not show included.
    bool hasUnpushedChanges() const;

    bool isRunning() const { return m_running; }
    bool isDone() const { return m_done; }
    // The last failed attempt's message; cleared when the next attempt starts.
    const std::optional<QString>& errorMessage() const { return m_error; }
    bool canRun(const QString& typedConfirmation) const;

    // App Store Connect has deleted the app-info half of the locale (its name, subtitle and privacy policy URL).
    bool appInfoDeleted() const { return m_appInfoDeleted; }
    // A delete went out and its answer never came: App Store Connect may have removed the locale. The record is kept,
    // marked not confirmed (sync/PushCheck.h), and the last attempt's message says so.
    bool isNotKnown() const { return m_error && m_error == m_notKnown; }

    // Does nothing while running or once done.
    QCoro::Task<> run(std::shared_ptr<WorkStop> stop = nullptr);

signals:
    void changed();
    // The locale is gone; emitted once, before `onCompleted` is called.
    void completed();

private:
    QCoro::Task<> removeEverywhere(ASCClient client);
    void finish(std::optional<QString> error);
    void recordNotKnown();
    // This run deleted the app-info half and the locale is still here: logs that its removal is half done, stopped
    // before the second delete went out or with `why` it failed.
    void recordHalfDone(const std::optional<QString>& why);
    bool awaitsCheck() const;

    ModelContext& m_context;
    AppRecord& m_app;
    Localization& m_localization;
    QString m_code;
    ASCClient m_client;
    std::function<void()> m_onCompleted;
    bool m_running = false;
    bool m_done = false;
    bool m_appInfoDeleted = false;
    std::optional<QString> m_error;
    QString m_notKnown;
};
