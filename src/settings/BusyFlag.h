#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

// The busy flag of one credential check, held for the length of the check: raised when it is made, and
// lowered on a later turn of the main thread once the check has shown its outcome, however the check ends
// (returning early, failing, or an error thrown out of it). Nothing is lowered once `owner` is gone.
class BusyFlag {
public:
    BusyFlag(QObject* owner, std::function<void(bool)> set);
    ~BusyFlag();
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    QPointer<QObject> m_owner;
    std::function<void(bool)> m_set;
};
