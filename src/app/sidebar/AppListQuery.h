#pragma once

#include <QCollator>
#include <QList>
#include <QObject>

class AppRecord;
class ModelContext;
struct RecordChange;

// Every app of the store, sorted by name the way people sort names (letter case ignored, runs of digits by
// their value: "app 9" before "app 10"), kept current as apps are added, deleted or renamed; nothing else of
// the store concerns it (the root view's detail column shows which apps there are and their names). Main
// thread only.
class AppListQuery : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(AppListQuery)
public:
    explicit AppListQuery(ModelContext& context, QObject* parent = nullptr);

    const QList<AppRecord*>& apps() const { return m_apps; }
    ModelContext& context() const { return m_context; }

    // The collation of app names under the user's locale.
    static QCollator nameCollator();
    // Sorts in place by name under the user's locale; apps of equal name keep their order.
    static void sortByName(QList<AppRecord*>& apps);

signals:
    // The list itself changed: an app was added or deleted, or the order moved.
    void appsChanged();
    // A listed app was renamed; sent after appsChanged when both apply.
    void namesChanged();

private:
    void storeChanged(const QList<RecordChange>& changes);
    QList<AppRecord*> fetchSorted() const;

    ModelContext& m_context;
    QList<AppRecord*> m_apps;
};
