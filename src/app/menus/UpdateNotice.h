#pragma once

#include "platform/update/UpdateFeed.h"

class QWidget;

namespace updatenotice {

// The update check's own window: says what the check found and, when a newer version exists, offers to
// open its download page. Not modal; closes itself.
void show(const update::CheckResult& result, QWidget* parent = nullptr);

} // namespace updatenotice
