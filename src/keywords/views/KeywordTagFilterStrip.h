#pragma once

#include <QScrollArea>

#include <optional>

class AppRecord;
class QHBoxLayout;
class TagChip;

// The tags in use among an app's keywords, most used first, each with its keyword count, after "All" with the
// count of every keyword: picking one filters the table by it, picking it again or "All" clears the filter.
// Hidden while no keyword has a tag. The selected tag belongs to the screen, which sets it back here.
class KeywordTagFilterStrip : public QScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordTagFilterStrip)
public:
    explicit KeywordTagFilterStrip(AppRecord& app, QWidget* parent = nullptr);

    // Counts the tags again.
    void refresh();
    const std::optional<QString>& selectedTag() const { return m_selected; }
    void setSelectedTag(const std::optional<QString>& tag);
    // The chips in order, "All" first.
    QList<TagChip*> chips() const;

signals:
    // A chip asked for this filter (none: every keyword).
    void selectedTagChanged(const std::optional<QString>& tag);

private:
    void pick(const std::optional<QString>& tag);

    AppRecord& m_app;
    std::optional<QString> m_selected;
    QHBoxLayout* m_row = nullptr;
};
