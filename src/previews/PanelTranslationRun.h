#pragma once

#include "ai/core/PreviewPrompts.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>

class AppRecord;
class ModelContext;
class PreviewAIService;
class WorkStop;

// Copies one locale's panels into other locales of the same app: one translation request per target locale, in
// ascending code order, each carrying every caption; screenshots and design are copied unchanged. For a target
// that succeeded, its panel with the same orderIndex gets the source's screenshot and design and the
// translated captions (a caption that reads is kept unless overwriting), missing panels are created and panels
// without a counterpart removed; one save per target. A source caption in which nothing reads translates into
// nothing: the target's caption stays as it is, overwriting or not, and a new panel's is empty. A failed target
// (the request failed, or the reply held another number of captions than panels) touches nothing and the run goes
// on.
//
// The run keeps itself alive until it ends. Once its stop is stopped (the sheet that started it cancelled) or the
// program winds down, the request under way is abandoned and no target is written any more; the targets written
// before stay. It holds panel ids and
// looks them up after every wait: a panel deleted meanwhile is skipped. Where several panels of one locale share
// an orderIndex, the first in gallery order is the one that matches; the others are left alone.
class PanelTranslationRun : public QObject, public std::enable_shared_from_this<PanelTranslationRun> {
    Q_OBJECT
    Q_DISABLE_COPY(PanelTranslationRun)
public:
    PanelTranslationRun(ModelContext& context, std::shared_ptr<PreviewAIService> service, AppRecord* app,
                        QString sourceLocale, QString model, QObject* parent = nullptr);
    ~PanelTranslationRun() override;

    const QString& appAscId() const { return m_appAscId; }
    const QString& sourceLocale() const { return m_sourceLocale; }
    bool isRunning() const { return m_running; }
    const QString& progress() const { return m_progress; }
    // Read afresh at every target's write, so a change during a request applies to the replies still to come.
    bool overwriteExisting() const { return m_overwrite; }
    void setOverwriteExisting(bool overwrite) { m_overwrite = overwrite; }
    // Given before the run starts.
    void setStop(std::shared_ptr<WorkStop> stop) { m_stop = std::move(stop); }

    // What each target that has finished came to, in the order they finished: nothing when it succeeded,
    // else its failure's text.
    struct Outcome {
        QString locale;
        std::optional<QString> error;
    };
    const QList<Outcome>& outcomes() const { return m_outcomes; }

    // Runs over `targets` (the source locale among them is ignored). Nothing happens without source panels.
    QCoro::Task<> run(QSet<QString> targets);

signals:
    void runningChanged();
    void progressChanged();
    void localeFinished(const QString& locale, const std::optional<QString>& error);

private:
    struct Source {
        QUuid id;
        qint64 orderIndex = 0;
    };
    void finish(const QString& locale, const std::optional<QString>& error);
    void setRunning(bool running);
    // Writes one target's panels from the translated captions, in source order; `captions` are the source captions
    // that were sent.
    void writeTarget(const QString& locale, const QList<Source>& sources, const QList<HeadlineResult>& captions,
                     const QList<HeadlineResult>& results);
    // Whether a matched target panel's caption takes the translation of the source's caption.
    bool takesTranslation(const QString& source, const QString& target) const;

    ModelContext& m_context;
    std::shared_ptr<PreviewAIService> m_service;
    AppRecord* m_app;
    QString m_appAscId;
    QString m_sourceLocale;
    QString m_model;
    bool m_overwrite = true;
    std::shared_ptr<WorkStop> m_stop;
    bool m_running = false;
    QString m_progress;
    QList<Outcome> m_outcomes;
};

// Which apps have a panel translation under way, in any window, and the run itself, so that a sheet opened
// again finds it and a second run on the same app is refused (two would write the same panels). Apps are told
// apart by their key. Main thread only.
class PanelTranslationRuns : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(PanelTranslationRuns)
public:
    PanelTranslationRuns() = default;
    static PanelTranslationRuns& instance();

    // The app's running run, if any.
    std::shared_ptr<PanelTranslationRun> current(const QString& appAscId) const;
    // Starts `run` over `targets` unless the app has one running; gives whether it started.
    bool start(const std::shared_ptr<PanelTranslationRun>& run, const QSet<QString>& targets);

signals:
    void changed(const QString& appAscId);

private:
    QHash<QString, std::shared_ptr<PanelTranslationRun>> m_running;
};
