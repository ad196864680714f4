#pragma once

#include <QList>
#include <QObject>

class AppRecord;
class ModelContext;
class RecordTypes;

// Every app of the store, sorted by name the way people sort names (letter case ignored, runs of digits by
// their value: "app 9" before "app 10"), kept current as the store changes. Main thread only.
class AppListQuery : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(AppListQuery)
public:
    explicit AppListQuery(ModelContext& context, QObject* parent = nullptr);

    const QList<AppRecord*>& apps() const { return m_apps; }
    ModelContext& context() const { return m_context; }

    // Sorts in place by name under the user's locale; apps of equal name keep their order.
    static void sortByName(QList<AppRecord*>& apps);

signals:
    // The list itself changed: an app was added or deleted, or the order moved.
    void appsChanged();
    // Something an app's row shows may have changed (its fields or its locales); sent after appsChanged
    // when both apply.
    void contentChanged();

private:
    void storeChanged(RecordTypes types);
    QList<AppRecord*> fetchSorted() const;

    ModelContext& m_context;
    QList<AppRecord*> m_apps;
};
