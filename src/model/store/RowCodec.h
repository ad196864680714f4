#pragma once

#include "model/FieldSet.h"
#include "model/Query.h"

class Record;
class Statement;

// Moves a record's fields between memory and SQL rows, in the order of its field list.
namespace rowcodec {

// Binds the record's fields (only those in `only`, in schema order) to parameters from `firstIndex` on; returns
// the next free parameter index.
int bindFields(Record& record, Statement& statement, int firstIndex, FieldSet only = FieldSet::all());
// Reads the record's fields from the row's columns from `firstColumn` on.
void readFields(Record& record, const Statement& statement, int firstColumn);
// The stored value of the field at `fieldIndex` of the record's field list.
FieldValue fieldValue(Record& record, int fieldIndex);

} // namespace rowcodec
