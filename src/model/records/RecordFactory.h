#pragma once

#include "model/RecordType.h"

#include <memory>

class Record;

// A record of the given type holding its defaults; the store fills it from a row.
std::unique_ptr<Record> makeRecord(RecordType type);
