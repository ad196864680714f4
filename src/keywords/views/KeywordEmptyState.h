#pragma once

#include "ui/widgets/EmptyStatePanel.h"

#include <functional>

class AppRecord;

// The keywords screen of an app without keywords: what adding the first ones takes, with Discover and, for an
// App Store app whose listings already hold keyword fields, their import.
class KeywordEmptyState : public EmptyStatePanel {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordEmptyState)
public:
    KeywordEmptyState(std::function<void()> openImport, QWidget* parent = nullptr);

    // Offers the import only while the app's listings hold keywords to import.
    void refresh(const AppRecord& app);

private:
    QWidget* m_importHint = nullptr;
    QWidget* m_importButton = nullptr;
};
