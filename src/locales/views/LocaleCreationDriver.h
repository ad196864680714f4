#pragma once

#include "locales/AddLocaleState.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AppRecord;
class ModelContext;
class PublishedHolderBase;
class QObject;
class WorkStop;

// The add-locale sheet's way to one store's creation service: its holder, and the service's operations and
// phase with the drafts in the sheet's store-neutral form. The holder belongs to `parent` (the sheet); a
// running operation keeps its service alive, so it ends cleanly (stopped) when the sheet has closed.
class LocaleCreationDriver {
public:
    virtual ~LocaleCreationDriver() = default;

    // The App Store's (LocaleCreationService) or Google Play's (PlayLocaleCreationService).
    static std::unique_ptr<LocaleCreationDriver> make(addlocale::Store store, QObject* parent);

    // Announces each change of the service's phase, and the service's arrival.
    virtual PublishedHolderBase* holder() const = 0;
    virtual bool hasService() const = 0;
    virtual void ensureService(ModelContext& context) = 0;
    // Kind::none without a service.
    virtual addlocale::Phase phase() const = 0;

    // Each does nothing without a service.
    virtual QCoro::Task<> translate(QStringList targets, AppRecord* app, std::optional<QString> source,
                                    QString model) = 0;
    virtual QCoro::Task<> retranslate(QStringList targets, addlocale::Drafts drafts, addlocale::Errors errors,
                                      AppRecord* app, QString source, QString model) = 0;
    // A stopped `stop` ends the creation as a quit does.
    virtual QCoro::Task<> create(addlocale::Drafts drafts, AppRecord* app, std::shared_ptr<WorkStop> stop) = 0;
    // Aborts a translation under way (not a creation); nothing without a service.
    virtual void cancelDrafting() = 0;
};
