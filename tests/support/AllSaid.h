#pragma once

#include "support/AccessibilityEvents.h"
#include "support/Wait.h"
#include "ui/widgets/Accessibility.h"

#include <QAccessible>
#include <QString>
#include <QWidget>

#include <memory>

namespace testsupport {

// Whether every notice due to be said so far has been told to `reader`: a notice of its own, shown now in `host`, is
// said after them, and is waited for. What a test waits for before it counts what was said, so that it waits for an
// event rather than for a time.
inline bool allSaid(const AccessibilityEvents& reader, QWidget& host)
{
    static int fences = 0;
    const QString words = QStringLiteral("All said %1").arg(++fences);
    const std::unique_ptr<QWidget> notice = std::make_unique<QWidget>(&host);
    accessibility::announceWhenShown(*notice, [words] { return words; });
    notice->show();
    return waitUntil([&] {
        for (const AccessibilityEvents::Event& event : reader.ofType(QAccessible::Alert)) {
            if (event.name == words)
                return true;
        }
        return false;
    });
}

} // namespace testsupport
