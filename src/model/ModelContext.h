#pragma once

#include "model/ModelChanges.h"
#include "model/Query.h"
#include "model/Record.h"
#include "model/RecordType.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class Database;
class StoreError;

// One group of a grouped read: the values of the grouping fields, the sums in the order they were asked for
// (an integer for integer fields, a number for real ones) and how many records the group holds.
struct GroupSums {
    QList<FieldValue> key;
    QList<FieldValue> sums;
    qint64 count = 0;
};

// The main-thread view of the store: one object per stored record, the pending inserts, changes and deletes,
// and the one place that writes them (save()).
//
// - insert() takes ownership; the returned pointer, like every pointer handed out, stays valid for the
//   context's life. Inserting a second record with a taken unique value (an app's ascId, a preview slot's id,
//   a revenue cursor's compositeKey) throws StoreError::Kind::Duplicate before anything reaches the disk.
// - remove() deletes with the cascades of the links (an app takes its localizations, keywords and glossary
//   terms, a keyword its ranks and metrics). The deleted object stays readable and says isDeleted().
// - fetch() sees unsaved inserts and changes and hides pending deletes. Records that grow without bound (scan
//   history, revenue rows, AI suggestions, activity events) are read from disk through indexes when fetched;
//   the others are all in memory from the start. Results are ordered by the sort keys, then by identity
//   (saved records by row id, then unsaved ones in order of insertion). Unknown field names throw
//   std::invalid_argument; a failed read throws StoreError.
// - save() writes everything pending in one transaction. When it fails it rolls back, keeps every change
//   pending for the next save and throws StoreError.
// - Changes are announced once per event-loop turn, after the turn in which they were made, whoever made them
//   (an edit, a pull, a push, a revert, an AI write): recordsChanged() says which records were inserted, which
//   deleted and which changed with the names of the fields that really changed, then changed() gives the same
//   turn's types for listeners that only need those. Rows written by saveReplacingDays() have no records to
//   name: their types reach changed() alone (with the held records they replaced, announced as deleted). A turn whose changes cancel out (a record inserted and
//   deleted again) announces nothing; a save announces nothing, as it changes no value. Views listen through a
//   RecordWatch (one type, one record, or what one record owns) or a RecordListModel, not to these directly.
// - A value the database could not hold back exactly is refused where it is given, naming the field
//   (StoreError::Kind::Invalid): a number that is not finite (set or inserted), an empty unique value (set). A
//   record inserted before its unique value is set is checked against the others like any value, so two without
//   one never reach a save together.
class ModelContext : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(ModelContext)
public:
    // Reads the resident records of the store; throws StoreError when they cannot be read.
    explicit ModelContext(Database& database, QObject* parent = nullptr);
    ~ModelContext() override;

    template <typename T>
    T* insert(std::unique_ptr<T> record)
    {
        T* raw = record.get();
        adopt(std::unique_ptr<Record>(record.release()));
        return raw;
    }

    void remove(Record* record);

    template <typename T>
    QList<T*> fetch(const Predicate& where = {}, const QList<SortKey>& sortBy = {}, qsizetype limit = -1)
    {
        QList<T*> typed;
        const QList<Record*> found = fetchRecords(T::kType, where, sortBy, limit);
        typed.reserve(found.size());
        for (Record* r : found)
            typed.append(static_cast<T*>(r));
        return typed;
    }

    template <typename T>
    T* fetchFirst(const Predicate& where = {}, const QList<SortKey>& sortBy = {})
    {
        const QList<T*> found = fetch<T>(where, sortBy, 1);
        return found.isEmpty() ? nullptr : found.first();
    }

    QList<Record*> fetchRecords(RecordType type, const Predicate& where, const QList<SortKey>& sortBy,
                                qsizetype limit);
    // How many records fetch() would give, counted where the rows live (through the indexes, without reading
    // a record of a type kept on disk). Throws like fetch().
    qsizetype count(RecordType type, const Predicate& where = {});

    // The `count` newest records of `type` that each of `owners` holds through its link: `dateField` descending,
    // equal dates in identity order (the order KeywordRank::newestFirst gives a history in the order it was
    // added), unsaved inserts and changes included and pending deletes left out, as fetch() sees them. One
    // statement reads every owner's rows through the index on (link, dateField), so a list of thousands of
    // keywords costs one read, not one fetch each. Every owner gets an entry, empty when it holds none. Throws
    // like fetch().
    QHash<const Record*, QList<Record*>> fetchNewestPerOwner(RecordType type, const QList<const Record*>& owners,
                                                            const QString& dateField, qsizetype count);

    // For each of `owners`, the values of `fields` of every record of `type` it holds through its link, one
    // record after another (fields.size() values each) in identity order, as fetch() would list them: unsaved
    // inserts and changes included, pending deletes left out. The values are the stored ones (a date as
    // microseconds, see toMicroseconds). Stored rows are read through the link's index and only the asked
    // columns decoded, without making records of them: the scan histories of hundreds of keywords cost one
    // statement and no record. Every owner gets an entry. Throws like fetch(), and std::invalid_argument for an
    // unknown field, a link or a field stored outside the row.
    QHash<const Record*, QList<FieldValue>> fieldsPerOwner(RecordType type, const QList<const Record*>& owners,
                                                           const QStringList& fields);
    // The values of `fields`, as fieldsPerOwner() gives them, of the records fetchNewestPerOwner() would give:
    // the `count` newest of each owner by `dateField`, newest first, without making records of stored rows.
    QHash<const Record*, QList<FieldValue>> newestFieldsPerOwner(RecordType type, const QList<const Record*>& owners,
                                                                 const QString& dateField, qsizetype count,
                                                                 const QStringList& fields);
    // How many records of `type` each of `owners` holds, as count() would count them one owner at a time, in one
    // statement. Throws like fetch().
    QHash<const Record*, qsizetype> countPerOwner(RecordType type, const QList<const Record*>& owners);

    // The sums of `sumFields` over the records of `type` that match `where`, one entry per distinct value of
    // the `groupBy` fields, ordered by those values; unsaved inserts and changes counted and pending deletes left
    // out, as fetch() sees them. Stored rows are summed by SQLite through the table's indexes, so no record is
    // loaded: a dashboard's totals over thousands of rows cost one statement. Throws like fetch(), and
    // std::invalid_argument for a link or unknown field.
    QList<GroupSums> sumGroups(RecordType type, const Predicate& where, const QStringList& groupBy,
                               const QStringList& sumFields);

    void save();

    // Whole days of one owner's rows of types read on demand, replaced without loading the old rows (a revenue
    // pull replaces thousands of rows a day). For each of `types`, the stored rows that `scope` (tests of the
    // type's own fields) selects and whose `dayField` equals one of `days` are deleted; then `rows` are written
    // as new rows and let go: a later fetch reads them like any stored row. All of it, and every pending
    // change, goes in one transaction.
    struct DayReplacement {
        QList<RecordType> types;
        Predicate scope;
        QString dayField;
        QList<QDateTime> days;
        std::vector<std::unique_ptr<Record>> rows;  // new records of `types`, never inserted anywhere
    };
    // After the commit, records of those days that this context holds are deleted and announced so, and the
    // types are announced as changed. Throws StoreError as save() does, leaving the store, the pending changes
    // and the records held as they were; std::invalid_argument for a resident type, a row of another type or a
    // field the type lacks.
    void saveReplacingDays(DayReplacement replacement);

    // For writes whose caller can do nothing better with a failure: save() has logged it, and every pending
    // change stays in its record and goes out with the next save that succeeds.
    void saveLeavingFailure();
    bool hasChanges() const;
    // Identity order, which fetch() ends with: saved records by row id, then unsaved ones in order of insertion
    // (a save keeps the order, as new rows get higher ids).
    static bool isBefore(const Record& a, const Record& b);
    // How many records of a type are held in memory, deleted ones included (for tests of lazy loading).
    qsizetype residentCount(RecordType type) const;

signals:
    void recordsChanged(const ModelChanges& changes);
    void changed(RecordTypes types);

private:
    friend class Record;
    friend class RecordLoader;
    friend class SaveTransaction;
    friend class Keyword;
    friend class PreviewSlot;

    struct TypeState {
        QHash<qint64, Record*> byPk;  // every record with a row id that this context has seen
        QList<Record*> live;          // resident types only: the live records in identity order
        QList<Record*> inserted;      // pending inserts in order of insertion
        QList<Record*> changed;       // saved records with pending changes
        QHash<const Record*, FieldSet> changedFields;  // what each of them changed since it was saved
        QList<Record*> deleted;       // saved records deleted since the last save
    };

    // Rethrows a failed read in the store's wording. Pages are no longer all read at every start, so a damaged
    // one may first be met by a read; the owner marks the store for the next start as it does for a save.
    [[noreturn]] void readFailed(const StoreError& error);

    void adopt(std::unique_ptr<Record> record);
    Record* own(std::unique_ptr<Record> record);
    // `field` is the column the record changed (its owner link included); `formerOwner` the owner before a
    // change of the link.
    void recordChanged(Record* record, int field, Record* formerOwner = nullptr);
    void ensureUnique(const Record* record, const QString& value) const;
    void noteInserted(Record* record);
    void noteDeleted(Record* record);
    void queueNotice();
    void emitChanged();
    QList<Record*> readRows(RecordType type, const Predicate& where, const QList<SortKey>& sortBy,
                            qsizetype limit);
    QByteArray readExternal(qint64 ref);
    TypeState& state(RecordType type) { return m_types[size_t(indexOf(type))]; }
    const TypeState& state(RecordType type) const { return m_types[size_t(indexOf(type))]; }

    Database& m_db;
    std::array<TypeState, kRecordTypeCount> m_types;
    std::vector<std::unique_ptr<Record>> m_owned;
    quint64 m_nextSequence = 1;
    // This turn's changes, one entry per record; an entry whose record is null was inserted and deleted again.
    QList<RecordChange> m_pending;
    QHash<const Record*, qsizetype> m_pendingIndex;
    bool m_noticeQueued = false;
    // Types whose stored rows changed this turn without a record to name (replaced days).
    RecordTypes m_pendingTypes;
};
