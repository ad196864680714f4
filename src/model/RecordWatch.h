#pragma once

#include "model/FieldSet.h"
#include "model/ModelChanges.h"
#include "model/RecordType.h"

#include <QList>
#include <QObject>

class ModelContext;
class Record;

// What a view listens to instead of the whole store: the records of one type, one record, or the records of
// one type that one record owns (an app's locales), narrowed to the fields the view shows. `changed` is
// emitted once per event-loop turn in which a watched record was inserted, deleted, or changed in one of the
// fields (never with an empty list), so a view redraws only what it shows, and only once per turn:
//
//   auto* watch = new RecordWatch(*app, fieldsOf<AppRecord>({"name", "iconURL"}), this);
//   connect(watch, &RecordWatch::changed, this, [this](const QList<RecordChange>& changes) { … });
//
// `fields`: FieldSet::all() reports a change of any field; an empty set reports inserts and deletes only.
// A record watch hears its record's deletion and nothing after it. Main thread only; the watch must not
// outlive its context (give it a parent that does not).
class RecordWatch : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(RecordWatch)
public:
    // Every record of `type`.
    RecordWatch(ModelContext& context, RecordType type, FieldSet fields = FieldSet::all(), QObject* parent = nullptr);
    // One record, which must be in a context.
    explicit RecordWatch(Record& record, FieldSet fields = FieldSet::all(), QObject* parent = nullptr);
    // The records of `ownedType` linked to `owner` (which must be in a context), those that join or leave it
    // included: a record moved to another owner is reported as changed in its link field.
    RecordWatch(Record& owner, RecordType ownedType, FieldSet fields = FieldSet::all(), QObject* parent = nullptr);

signals:
    // The changes of this turn that the watch covers, in order of first change.
    void changed(const QList<RecordChange>& changes);

private:
    void listen(ModelContext& context);
    void filter(const ModelChanges& changes);

    RecordType m_type;
    Record* m_record = nullptr;  // one record, or the owner
    bool m_owned = false;
    FieldSet m_fields;
};
