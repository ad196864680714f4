#pragma once

#include "model/FieldSet.h"
#include "model/ModelChanges.h"
#include "model/RecordType.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include <functional>

class ModelContext;
class Record;

// A Qt list model over the records of one type that a view lists, in the view's order, kept current from the
// context's announcements one row at a time: a record inserted, deleted, or changed so that it enters or leaves
// the list is one rowsInserted or rowsRemoved; a change that moves it is a layoutChanged that carries the
// persistent indexes along; a change of a shown field is one dataChanged for its row. Selections, scroll
// positions and row widgets, which hang on persistent indexes, stay with their records. Nothing is rebuilt
// because something else changed. The base of every list of records in a view (apps, locales, keywords,
// palette items); a subclass says what a row shows (data()) and, when a row shows more than its record's own
// fields, which related records concern it (followRelated) and whether the row changed (rowNeedsUpdate).
//
// Main thread only; the model must not outlive its context.
class RecordListModel : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY(RecordListModel)
public:
    // The record of a row, as a quintptr (recordAt() gives it typed).
    static constexpr int RecordRole = Qt::UserRole;

    using Filter = std::function<bool(const Record&)>;
    using LessThan = std::function<bool(const Record&, const Record&)>;
    using RowsOf = std::function<QList<Record*>(const RecordChange&)>;

    struct Options {
        RecordType type = RecordType::AppRecord;
        Filter filter;                            // which records are listed; none: all of the type
        LessThan lessThan;                        // the order; none, or ties: identity order (as fetch() gives)
        FieldSet shownFields = FieldSet::all();   // a change elsewhere leaves the row as it is
    };

    RecordListModel(ModelContext& context, Options options, QObject* parent = nullptr);

    ModelContext& context() const { return m_context; }
    RecordType recordType() const { return m_options.type; }

    // Lists what the new filter admits, by removing and inserting only the rows that differ.
    void setFilter(Filter filter);
    // A change of a record of `type` (its insertion, its deletion, or a change in one of `fields`) asks the
    // listed rows of the records `rowsOf` names to show again, through rowNeedsUpdate(); a locale names its app.
    void followRelated(RecordType type, FieldSet fields, RowsOf rowsOf);

    const QList<Record*>& records() const { return m_records; }
    Record* recordAt(int row) const { return m_records.value(row); }
    template <typename T>
    T* at(int row) const
    {
        return static_cast<T*>(recordAt(row));
    }
    // The row of a listed record; -1 for a record not listed.
    int rowOf(const Record* record) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    // Whether the row of a listed record shows something else now: `fields` are its own shown fields that
    // changed (empty when only related records changed). Called once per row and turn; by default true.
    virtual bool rowNeedsUpdate(Record& record, FieldSet fields);
    // A record left the list; a subclass drops what it keeps about the row.
    virtual void rowLeft(Record& record);

private:
    struct Related {
        RecordType type;
        FieldSet fields;
        RowsOf rowsOf;
    };

    void apply(const ModelChanges& changes);
    bool admits(const Record& record) const;
    bool inOrder(const Record& a, const Record& b) const;
    bool isInPlace(int row) const;
    void removeRecords(const QList<Record*>& leaving);
    void insertRecords(QList<Record*> entering);
    void resort();
    const QHash<const Record*, int>& rowIndex() const;

    ModelContext& m_context;
    Options m_options;
    QList<Related> m_related;
    QList<Record*> m_records;
    mutable QHash<const Record*, int> m_rows;  // built on demand, dropped when rows move
    mutable bool m_rowsValid = false;
};
