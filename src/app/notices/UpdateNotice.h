#pragma once

#include "platform/update/UpdateFeed.h"

class QWidget;

namespace updatenotice {

// The update check's own window: says what the check found and, when a newer version exists, offers to
// open its download page. Not modal; closes itself. Narrow whatever it says: its text wraps, anywhere if it must,
// and scrolls past half the screen's height.
void show(const update::CheckResult& result, QWidget* parent = nullptr);

} // namespace updatenotice
