#pragma once

#include <QUuid>

// Identifiers that only have to tell one made thing from another (a finding, a palette row), made in numbers.
namespace randomid {

// A random (version 4) id from the program's seeded generator. QUuid::createUuid() asks the system's generator
// for each id: a system call where the processor has no random instruction, and that instruction itself where
// it has one, which took about 2 µs an id on a machine we measured. These ids need not be unguessable.
QUuid make();

} // namespace randomid
