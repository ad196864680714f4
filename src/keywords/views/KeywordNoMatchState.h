#pragma once

#include "ui/widgets/EmptyStatePanel.h"

#include <functional>

class QLabel;

namespace keywords {
struct KeywordFilter;
}

// The keywords screen when the filters hide every keyword: how many the app tracks, the filters in words, and
// a button that resets them.
class KeywordNoMatchState : public EmptyStatePanel {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordNoMatchState)
public:
    explicit KeywordNoMatchState(std::function<void()> resetFilters, QWidget* parent = nullptr);

    void setState(qsizetype tracked, const keywords::KeywordFilter& filter);

private:
    QLabel* m_summary;
};
