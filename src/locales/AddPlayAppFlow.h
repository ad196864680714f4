#pragma once

#include "locales/AddPlayAppInput.h"
#include "model/records/AppRecord.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class ModelContext;
class QNetworkAccessManager;
class WorkStop;

// Registers a Google Play app by its package name: checks the name, refuses one already registered, proves
// that the stored service account can open an edit on the package, pulls its listings once, and then creates the
// AppRecord with them and logs the addition, all in one save: the app shows nowhere before it is added, and a
// program that ends during the pull leaves nothing half added. Main thread only.
//
// Held by a std::shared_ptr: a running add keeps the flow alive to its end. An add whose stop is stopped (the sheet
// cancelled, closed or gone) or that a quit cuts short ends as if it had never been asked for, at whatever stage: the
// edits it opened are deleted, nothing is recorded or logged and `created` never comes. One add at a time; another
// asked for meanwhile is ignored.
class AddPlayAppFlow : public QObject, public std::enable_shared_from_this<AddPlayAppFlow> {
    Q_OBJECT
    Q_DISABLE_COPY(AddPlayAppFlow)
public:
    // `network`: none for the program's shared one.
    explicit AddPlayAppFlow(ModelContext& context, QNetworkAccessManager* network = nullptr);
    ~AddPlayAppFlow() override;

    // The last failure, shown under the form until the next attempt; none while there is nothing to say.
    const std::optional<QString>& error() const { return m_error; }
    bool isWorking() const { return m_isWorking; }

    // A Google service account is stored (reads the secret store).
    static bool hasServiceAccount();
    // Add may be pressed: nothing runs, an account is stored and the package name is a possible one.
    bool canAdd(const AddPlayAppInput& input) const;

    QCoro::Task<> addApp(AddPlayAppInput input, std::shared_ptr<WorkStop> stop = nullptr);

signals:
    void changed();
    // The new app, saved, pulled once and logged; it comes once the store has told its watchers of the app, so that
    // the app list holds it.
    void created(AppRecord* app);

private:
    void setError(const std::optional<QString>& error);
    void setWorking(bool working);
    bool isRegistered(const QString& packageName);

    ModelContext& m_context;
    QNetworkAccessManager* m_network;
    std::optional<QString> m_error;
    bool m_isWorking = false;
};
